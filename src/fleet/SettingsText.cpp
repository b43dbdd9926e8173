#include "fleet/SettingsText.h"

#include "snmp/QvOptionList.h"

#include <QCryptographicHash>

#include <cctype>
#include <cstdio>

namespace SettingsText {

namespace {

bool IsHex(const std::string& text)
{
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool NeedsQuotes(const std::string& value)
{
    if (value.empty() || value.front() == ' ' || value.back() == ' ' || value.front() == '"')
        return true;
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '\\')
            return true;
    }
    return false;
}

std::optional<std::string> Unquote(const std::string& text)
{
    if (text.size() < 2 || text.back() != '"')
        return std::nullopt;
    std::string value;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        if (c == '"')
            return std::nullopt;
        if (c == '\\') {
            if (++i + 1 >= text.size())
                return std::nullopt;
            switch (text[i]) {
            case '\\': c = '\\'; break;
            case '"': c = '"'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case 'x': {
                const std::string hex = text.substr(i + 1, 2);
                if (hex.size() != 2 || !IsHex(hex) || i + 3 >= text.size())
                    return std::nullopt;
                c = static_cast<char>(std::stoi(hex, nullptr, 16));
                i += 2;
                break;
            }
            default:
                return std::nullopt;
            }
        }
        value += c;
    }
    return value;
}

} // namespace

std::string Shown(const VariableDescriptor& variable, const std::string& itemValue)
{
    if (variable.options) {
        const int row = variable.options->IndexOfText(itemValue);
        if (row >= 0) {
            const QvOptionList::Row& option = variable.options->RowAt(row);
            return option.text + " (" + std::to_string(option.value) + ")";
        }
        return itemValue;  // a number the page has no text for
    }
    if (variable.syntax == kSyntaxMacAddress && itemValue.size() == 12 && IsHex(itemValue)) {
        std::string mac;
        for (size_t i = 0; i < 12; i += 2) {
            if (i)
                mac += ':';
            mac += static_cast<char>(std::tolower(static_cast<unsigned char>(itemValue[i])));
            mac += static_cast<char>(std::tolower(static_cast<unsigned char>(itemValue[i + 1])));
        }
        return mac;
    }
    return itemValue;
}

std::string Digest(const std::string& salt, const std::string& value)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(salt.data(), static_cast<qsizetype>(salt.size())));
    hash.addData(QByteArrayView(value.data(), static_cast<qsizetype>(value.size())));
    return "digest:" + hash.result().toHex().left(16).toStdString();
}

bool IsDigest(const std::string& shown)
{
    return shown.size() == 23 && shown.rfind("digest:", 0) == 0 && IsHex(shown.substr(7));
}

std::string Quoted(const std::string& value)
{
    if (!NeedsQuotes(value))
        return value;
    std::string text = "\"";
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            text += std::string("\\") + c;
        else if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\t')
            text += "\\t";
        else if (u < 0x20 || u == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            text += hex;
        } else
            text += c;
    }
    return text + "\"";
}

std::string Format(const Line& line) { return line.page + " / " + line.name + " = " + Quoted(line.value); }

std::string Format(const std::vector<Line>& lines)
{
    std::string text;
    for (const Line& line : lines)
        text += Format(line) + "\n";
    return text;
}

std::optional<Line> Parse(const std::string& text, std::string& why)
{
    const size_t slash = text.find(" / ");
    const size_t equals = text.find(" = ", slash == std::string::npos ? 0 : slash + 3);
    if (slash == std::string::npos || equals == std::string::npos) {
        why = "not of the form 'Page / Setting = value'";
        return std::nullopt;
    }
    Line line{text.substr(0, slash), text.substr(slash + 3, equals - slash - 3), text.substr(equals + 3)};
    if (line.page.empty() || line.name.empty()) {
        why = "the page or the setting is missing";
        return std::nullopt;
    }
    if (!line.value.empty() && line.value.front() == '"') {
        const std::optional<std::string> value = Unquote(line.value);
        if (!value) {
            why = "the quoted value is not closed or has a bad escape";
            return std::nullopt;
        }
        line.value = *value;
    }
    return line;
}

std::optional<std::vector<Line>> ParseAll(const std::string& text, std::string& why)
{
    std::vector<Line> lines;
    size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        std::optional<Line> parsed = Parse(line, why);
        if (!parsed) {
            why = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        lines.push_back(std::move(*parsed));
    }
    return lines;
}

} // namespace SettingsText
