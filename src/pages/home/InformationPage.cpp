#include "pages/home/InformationPage.h"

#include "binding/QvSNMPRequest2Edits.h"
#include "configform/TConfigForm.h"
#include "pages/home/HomeVariables.h"

#include <memory>

namespace {

const VariableDescriptor* const kSystemGroup = HomeVariables::SystemGroup;

constexpr int kValueWidth = 180;

} // namespace

QDialog* NewInformationPage(QWidget* owner)
{
    auto form = std::make_unique<TConfigForm>(owner);
    form->setWindowTitle("Home \\ Information");
    auto binding = std::make_unique<QvSNMPRequest2Edits>(form.get());
    binding->request.list.Assign(QvSNMPVarList(kSystemGroup, kListScalars, 0));
    binding->RequestMode = QvSNMPRequest2Controls::kNotifying;
    QvSNMPRequest2Edits& edits = *binding;
    TSNMPEditorPanel* panel = form->AddEditorPanel(std::move(binding));
    form->SetEditWidth(panel, kValueWidth);
    // The first read; the form reads once more when its event loop starts.
    edits.Get();
    return form.release();
}
