#include "pages/advanced/PerformanceRadio.h"

#include "binding/Controls.h"
#include "binding/DeviceVariables.h"
#include "binding/FormScale.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

#include <functional>

namespace {

constexpr int kSuperModeDynamicTurbo = 1;  // combo index of "Super Mode with Dynamic Turbo"
constexpr int kSuperModeDisable = 2;       // combo index of "Disable"
const QString kRateSuffix = " Mb";

// Splits at blanks, adds each token (decorated) and selects the one equal to current.
bool FillList(QComboBox* combo, const QString& list, const QString& current,
              const std::function<QString(const QString&)>& itemText)
{
    combo->clear();
    bool found = false;
    for (const QString& token : list.split(' ', Qt::SkipEmptyParts)) {
        combo->addItem(itemText(token));
        if (token == current) {
            combo->setCurrentIndex(combo->count() - 1);
            found = true;
        }
    }
    if (!found)
        combo->setCurrentIndex(-1);
    return found;
}

} // namespace

namespace Performance {

bool FillChannelList(QComboBox* combo, const QString& list, const QString& current)
{
    return FillList(combo, list, current, [](const QString& token) { return token; });
}

bool FillDataRateList(QComboBox* combo, const QString& list, const QString& current)
{
    return FillList(combo, list, current,
                    [](const QString& token) { return token == "Auto" ? token : token + kRateSuffix; });
}

QString ItemValue(const QString& itemText)
{
    if (itemText.size() > 3 && itemText.endsWith("Mb"))
        return itemText.left(itemText.size() - 3);
    return itemText;
}

void LayOutRatesAndChannels(PerformanceRadio& radio)
{
    if (!TabSheetVisible(radio.sheet))
        return;
    const int superMode = radio.CB_SupMode->currentIndex();
    if (superMode == kSuperModeDisable) {
        radio.CB_DtRt->setEnabled(true);
        FillDataRateList(radio.CB_DtRt, radio.Ed_DtList->text(), radio.Ed_DtRt->text());
    } else {
        radio.CB_DtRt->setCurrentIndex(radio.CB_DtRt->count() > 0 ? 0 : -1);
        radio.CB_DtRt->setEnabled(false);
    }
    const QString& channels =
        superMode == kSuperModeDynamicTurbo ? radio.DynamicEdit->text() : radio.Ed_ChList->text();
    if (!FillChannelList(radio.CB_Chan, channels, radio.Ed_Chan->text()) && radio.CB_Chan->count() > 0)
        radio.CB_Chan->setCurrentIndex(0);
    SetMaxLength(radio.Ed_BeInt, 4);
    SetMaxLength(radio.Ed_DTIM, 3);
    SetMaxLength(radio.Ed_FragLen, 4);
    SetMaxLength(radio.Ed_RTS, 4);
}

void CopyValues(PerformanceRadio& radio)
{
    // A list the device gave no entries keeps the device's channel or rate: an empty selection
    // would go out as channel 0 and an empty rate.
    if (radio.CB_Chan->currentIndex() >= 0)
        radio.Ed_Chan->setText(ItemValue(radio.CB_Chan->currentText()));
    if (radio.CB_DtRt->currentIndex() >= 0)
        radio.Ed_DtRt->setText(ItemValue(radio.CB_DtRt->currentText()));
}

void FollowAutoScan(PerformanceRadio& radio)
{
    radio.CB_Chan->setEnabled(radio.CB_AuSc->currentText() != "Enable");
}

void ShowRow(QWidget* label, QWidget* control, bool visible)
{
    label->setVisible(visible);
    control->setVisible(visible);
}

void MoveRow(QWidget* label, QWidget* control, int designedDy, const FormScale& scale)
{
    for (QWidget* widget : {label, control})
        PlaceAsDesigned(widget, DesignedGeometry(widget).translated(0, designedDy), scale);
}

} // namespace Performance
