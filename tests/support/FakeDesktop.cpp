/*
 * Builds a fake desktop whose service writes each call as text into the factory's calls list and
 * reads its answers from the factory's fields. The service keeps a reference to the factory, so
 * the factory must outlive every service it creates. Each call is recorded before a matching
 * failingCall throws, so a failing call still shows in the list.
 */
#include "support/FakeDesktop.h"

#include <QFileInfo>
#include <stdexcept>

namespace {

class RecordingDesktopService final : public DesktopService
{
public:
    explicit RecordingDesktopService(FakeDesktopFactory& factory) : m_factory(factory) {}
    ~RecordingDesktopService() override { m_factory.calls.append(QStringLiteral("release")); }
    RecordingDesktopService(const RecordingDesktopService&) = delete;
    RecordingDesktopService& operator=(const RecordingDesktopService&) = delete;

    void setWallpaper(const QString& path) override { record(QStringLiteral("setWallpaper"), path); }
    QSize paintedScreenSize() override { return m_factory.paintedScreen; }
    void setWallpaperPicture(const QImage& screenPicture) override
    {
        m_factory.picture = screenPicture;
        record(QStringLiteral("setWallpaperPicture"),
               QStringLiteral("%1x%2").arg(screenPicture.width()).arg(screenPicture.height()));
    }
    bool takesEachMonitor() override { return m_factory.takesEachMonitor; }
    // The base version runs only when the fake does not take each monitor itself; the wallpapers
    // are stored and recorded either way.
    void setMonitorWallpapers(const QList<MonitorWallpaper>& wallpapers) override
    {
        if (!m_factory.takesEachMonitor) {
            DesktopService::setMonitorWallpapers(wallpapers);
        }
        m_factory.monitorWallpapers = wallpapers;
        QStringList monitors;
        for (const MonitorWallpaper& wallpaper : wallpapers) {
            // Each entry pairs the monitor name with the file name without its folder, for example
            // "left=a.jpg".
            monitors.append(wallpaper.monitor.name + QLatin1Char('=') + QFileInfo(wallpaper.file).fileName());
        }
        record(QStringLiteral("setMonitorWallpapers"), monitors.join(QLatin1Char(',')));
    }
    void setWallpaperOptions(const WallpaperOptions& options) override
    {
        // Any style other than Stretch or Span is recorded as "center".
        const QString style = options.style == WallpaperStyle::Stretch ? QStringLiteral("stretch")
                              : options.style == WallpaperStyle::Span  ? QStringLiteral("span")
                                                                       : QStringLiteral("center");
        record(QStringLiteral("setWallpaperOptions"), style);
    }
    void applyChanges() override
    {
        record(QStringLiteral("applyChanges"));
        // Runs only after "applyChanges" was recorded and did not throw, so a failingCall of
        // "applyChanges" skips the hook.
        if (m_factory.duringApply) {
            m_factory.duringApply();
        }
    }

private:
    void record(const QString& name, const QString& argument)
    {
        append(name, name + QLatin1Char(':') + argument);
    }
    void record(const QString& name) { append(name, name); }
    // The failing-call check compares only the bare name, never the argument text.
    void append(const QString& name, const QString& call)
    {
        m_factory.calls.append(call);
        if (name == m_factory.failingCall) {
            throw std::runtime_error(std::string());
        }
    }

    FakeDesktopFactory& m_factory;
};

} // namespace

std::unique_ptr<DesktopService> FakeDesktopFactory::create()
{
    calls.append(QStringLiteral("create"));
    // Either field blocks creation after "create" is recorded; when both are set, unavailable's
    // message wins, so "x" and "y" throw "x".
    if (!unavailable.isEmpty() || !noService.isEmpty()) {
        throw DesktopUnavailable((unavailable.isEmpty() ? noService : unavailable).toStdString());
    }
    return std::make_unique<RecordingDesktopService>(*this);
}
