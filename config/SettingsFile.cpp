/*
 * Converts between the text of Tavelin.ini's section and the Settings struct. readSettings looks
 * each key up by its read name with the table's default and turns the text into a value through
 * toRefresh, toProxyPort, toOn and toOutputSwitch. Each page's write function sends its keys
 * through writeSetting, which uses the written name. Switches that older files may lack are first
 * compared with what the file says, and output switches holding unrecognised text are left alone.
 * Monitor entries are numbered keys, read in order up to the first gap or malformed one.
 */
#include "config/SettingsFile.h"

#include <QRegularExpression>
#include <stdexcept>

namespace SettingsFile {

namespace {

QString keyText(std::string_view name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString defaultText(SettingKey key)
{
    return keyText(settingKeyInfo(key).defaultValue);
}

// These are the only texts a switch is written as. Reading is lopsided: toOn takes only "1" as on,
// and toOutputSwitch takes only "0" as off.
const QString onText = QStringLiteral("1");
const QString offText = QStringLiteral("0");

QString switchText(bool on)
{
    return on ? onText : offText;
}

// An unrecognised value is the user's own: the file keeps it.
void writeOutputSwitch(IniFile& file, SettingKey key, OutputSwitch value)
{
    // Skipping Unrecognised writes nothing, so a hand-typed value such as "yes" survives an apply
    // of the page.
    if (value != OutputSwitch::Unrecognised) {
        writeSetting(file, key, switchText(value == OutputSwitch::On));
    }
}

// Files from before a switch lack its key and mean its default: they stay as they are until the
// user changes the switch.
void writeSwitchWhereChanged(IniFile& file, SettingKey key, bool on)
{
    // A missing key reads as its default. For example, with ShowPictureAge missing and off, "0"
    // equals "0" and nothing is added. Switched on, "0" differs from "1" and the key is written.
    if (file.readString(section, keyText(settingKeyInfo(key).name), defaultText(key)) != switchText(on)) {
        writeSetting(file, key, switchText(on));
    }
}

QString monitorKey(qsizetype index)
{
    // The index counts from zero and the key from one, so index 0 is "Monitor1".
    return QStringLiteral("Monitor%1").arg(index + 1);
}

} // namespace

bool toOn(const QString& text)
{
    return text == onText;
}

OutputSwitch toOutputSwitch(const QString& text)
{
    if (text == onText) {
        return OutputSwitch::On;
    }
    // For example, "2" gives Unrecognised here, while toOn("2") gives false.
    return text == offText ? OutputSwitch::Off : OutputSwitch::Unrecognised;
}

Settings readSettings(const IniFile& file)
{
    const auto read = [&file](SettingKey key) {
        return file.readString(section, keyText(settingKeyInfo(key).name), defaultText(key));
    };

    Settings settings;
    // The order in which start-up has always read the keys.
    settings.refresh = toRefresh(read(SettingKey::Refresh));
    settings.proxyServer = read(SettingKey::ProxyServer);
    settings.proxyUser = read(SettingKey::ProxyUser);
    settings.proxyPort = toProxyPort(read(SettingKey::ProxyPort));
    settings.useProxy = toOn(read(SettingKey::UseProxy));
    settings.fullScreenOnDesktop = toOn(read(SettingKey::FullScreenOnDesktop));
    settings.archivePictures = toOutputSwitch(read(SettingKey::ArchivePictures));
    settings.archivePath = read(SettingKey::ArchivePath);
    settings.displayInWindow = toOutputSwitch(read(SettingKey::DisplayInWindow));
    settings.displayOnDesktop = toOutputSwitch(read(SettingKey::DisplayOnDesktop));
    settings.viewerKeepsEachPicturesProportions = toOn(read(SettingKey::ViewerKeepsEachPicturesProportions));
    settings.archiveOnlyNew = toOn(read(SettingKey::ArchiveOnlyNew));
    settings.showPictureAge = toOn(read(SettingKey::ShowPictureAge));
    settings.eachMonitor = toOn(read(SettingKey::EachMonitor));
    return settings;
}

QByteArray readLegacyProxyPassword(const IniFile& file)
{
    return file.readBytes(section, legacyProxyPasswordKey, {});
}

std::chrono::seconds toRefresh(const QString& text)
{
    bool isNumber = false;
    // Base 10 with an ok flag rejects an empty text, letters, and numbers outside int. For
    // example, "abc" throws, "-5" passes unclamped, and "300" gives 300 seconds.
    const int seconds = text.toInt(&isNumber, 10);
    if (!isNumber)
        throw std::runtime_error(("'" + text + "' is not a valid integer value").toStdString());
    return std::chrono::seconds(seconds);
}

std::optional<long> toProxyPort(const QString& text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool isNumber = false;
    const long port = text.toLong(&isNumber, 10);
    // For example, "8080" gives 8080 and "http" gives 80; an empty text was already turned into
    // none above.
    return isNumber ? port : 80;
}

void writeSourceSettings(IniFile& file, const Settings& settings)
{
    writeSetting(file, SettingKey::Refresh, QString::number(settings.refresh.count()));
    // FullScreenOnDesktop is written on every apply, unlike ShowPictureAge, which is written only
    // once it differs from the file.
    writeSetting(file, SettingKey::FullScreenOnDesktop, switchText(settings.fullScreenOnDesktop));
    writeOutputSwitch(file, SettingKey::DisplayInWindow, settings.displayInWindow);
    writeOutputSwitch(file, SettingKey::DisplayOnDesktop, settings.displayOnDesktop);
    writeSwitchWhereChanged(file, SettingKey::ShowPictureAge, settings.showPictureAge);
}

void writeProxySettings(IniFile& file, const ProxyTexts& texts)
{
    writeSetting(file, SettingKey::UseProxy, switchText(texts.useProxy));
    writeSetting(file, SettingKey::ProxyServer, texts.server);
    writeSetting(file, SettingKey::ProxyUser, texts.user);
    // The port is written as typed, unconverted, so a blank port reads back as none.
    writeSetting(file, SettingKey::ProxyPort, texts.port);
}

void writeArchiveSettings(IniFile& file, OutputSwitch archivePictures, bool archiveOnlyNew,
                          const std::optional<QString>& archivePath)
{
    writeOutputSwitch(file, SettingKey::ArchivePictures, archivePictures);
    writeSwitchWhereChanged(file, SettingKey::ArchiveOnlyNew, archiveOnlyNew);
    // With no folder given the key is untouched; an empty string still writes an empty value.
    if (archivePath) {
        writeSetting(file, SettingKey::ArchivePath, *archivePath);
    }
}

void writeViewerSettings(IniFile& file, bool keepEachPicturesProportions)
{
    writeSwitchWhereChanged(file, SettingKey::ViewerKeepsEachPicturesProportions,
                            keepEachPicturesProportions);
}

void writeMonitorMode(IniFile& file, bool eachMonitor)
{
    writeSwitchWhereChanged(file, SettingKey::EachMonitor, eachMonitor);
}

QString monitorText(const Monitor& monitor)
{
    const QRect& area = monitor.geometry;
    return QStringLiteral("%1 %2x%3+%4+%5")
        .arg(monitor.name)
        .arg(area.width())
        .arg(area.height())
        .arg(area.x())
        .arg(area.y());
}

std::optional<Monitor> toMonitor(const QString& text)
{
    // The name comes first and may hold blanks; the geometry is what follows the last one.
    static const QRegularExpression form(QStringLiteral("^(.*) (\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    // QRect takes x, y, width and height, so groups 4 and 5 come before 2 and 3.
    return Monitor{match.captured(1), QRect(number(4), number(5), number(2), number(3))};
}

QList<Monitor> readMonitors(const IniFile& file)
{
    QList<Monitor> monitors;
    // The loop stops at the first gap, so a Monitor3 behind a missing Monitor2 is never read.
    for (;;) {
        const std::optional<Monitor> monitor =
            toMonitor(file.readString(section, monitorKey(monitors.size()), QString()));
        if (!monitor) {
            return monitors;
        }
        monitors.append(*monitor);
    }
}

void writeMonitors(IniFile& file, const QList<Monitor>& monitors)
{
    for (qsizetype index = 0; index < monitors.size(); ++index) {
        const QString text = monitorText(monitors.at(index));
        // Unchanged entries are not rewritten, and entries beyond the list remain for readMonitors
        // to find.
        if (file.readString(section, monitorKey(index), QString()) != text) {
            file.writeString(section, monitorKey(index), text);
        }
    }
}

void writeSetting(IniFile& file, SettingKey key, const QString& value)
{
    file.writeString(section, keyText(settingKeyInfo(key).writtenName), value);
}

} // namespace SettingsFile
