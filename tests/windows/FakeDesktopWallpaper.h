/*
 * Implements the shell's IDesktopWallpaper and its class factory in one object. From construction
 * to destruction it registers that factory in the process for CLSID_DesktopWallpaper, so
 * in-process creation of that class returns this very object. COM must already be initialized on
 * the thread, and registered() tells whether the registration took. The monitors given at
 * construction answer the count, device path and rectangle queries. SetWallpaper and SetPosition
 * store what they receive in public fields for the test to read. Slideshow, colour and wallpaper
 * read-back answer E_NOTIMPL. References are not counted, so the object must outlive every use by
 * the code under test.
 */
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <shobjidl.h>
#include <windows.h>

// The shell's per-monitor wallpaper as Windows 8 and later offer it, registered for this process
// only while the object lives, so that a system without it (Wine) can show how the program uses it.
// It records what it is told, and knows the monitors it is given.
class FakeDesktopWallpaper final : public IDesktopWallpaper, public IClassFactory
{
public:
    // One monitor as this object reports it: a device path, a rectangle, and whether it is shown.
    struct Screen
    {
        QString devicePath;
        RECT area;
        // A monitor that Windows knows but does not show answers S_FALSE for its rectangle.
        bool shown = true;
    };

    // REGCLS_MULTIPLEUSE lets every creation request use this same factory. A failed registration
    // is only recorded, and the destructor then revokes nothing.
    explicit FakeDesktopWallpaper(QList<Screen> screens) : m_screens(std::move(screens))
    {
        m_registered =
            SUCCEEDED(CoRegisterClassObject(CLSID_DesktopWallpaper, static_cast<IClassFactory*>(this),
                                            CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie));
    }
    // Revokes the class object only if it was registered, using the cookie from registration.
    ~FakeDesktopWallpaper()
    {
        if (m_registered) {
            CoRevokeClassObject(m_cookie);
        }
    }
    FakeDesktopWallpaper(const FakeDesktopWallpaper&) = delete;
    FakeDesktopWallpaper& operator=(const FakeDesktopWallpaper&) = delete;

    bool registered() const { return m_registered; }
    // Each monitor's wallpaper by its device path, as set.
    QMap<QString, QString> wallpapers;
    // The last position passed to SetPosition, DWPOS_TILE until it is called.
    DESKTOP_WALLPAPER_POSITION position = DWPOS_TILE;
    // The result SetWallpaper returns. Any failing value also stops it from recording the
    // wallpaper.
    HRESULT setWallpaperAnswer = S_OK;

    // IUnknown and IDesktopWallpaper both resolve to the IDesktopWallpaper base, and IClassFactory
    // to the other base. The static_casts matter because the two bases sit at different addresses
    // within the object.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override
    {
        if (IsEqualIID(interfaceId, IID_IUnknown) || IsEqualIID(interfaceId, IID_IDesktopWallpaper)) {
            *object = static_cast<IDesktopWallpaper*>(this);
        } else if (IsEqualIID(interfaceId, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // The test owns the object: references are not counted.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    // Release frees nothing, so pointers handed out stay valid for as long as the object lives.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Refuses aggregation. Otherwise every created instance is this same object, reached through
    // QueryInterface.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID interfaceId, void** object) override
    {
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        return QueryInterface(interfaceId, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(WINBOOL) override { return S_OK; }

    // The map is keyed by device path, so setting the same monitor twice keeps only the last
    // picture.
    HRESULT STDMETHODCALLTYPE SetWallpaper(LPCWSTR monitorId, LPCWSTR wallpaper) override
    {
        if (SUCCEEDED(setWallpaperAnswer)) {
            wallpapers.insert(QString::fromWCharArray(monitorId), QString::fromWCharArray(wallpaper));
        }
        return setWallpaperAnswer;
    }
    HRESULT STDMETHODCALLTYPE GetWallpaper(LPCWSTR, LPWSTR*) override { return E_NOTIMPL; }
    // An index outside the given screens gives E_INVALIDARG. The copy includes the terminating
    // null, so a 16-character path takes (16 + 1) * 2 = 34 bytes. It is allocated with
    // CoTaskMemAlloc, which the caller frees under COM rules.
    HRESULT STDMETHODCALLTYPE GetMonitorDevicePathAt(UINT index, LPWSTR* monitorId) override
    {
        if (index >= static_cast<UINT>(m_screens.size())) {
            return E_INVALIDARG;
        }
        const std::wstring path = m_screens.at(index).devicePath.toStdWString();
        const size_t bytes = (path.size() + 1) * sizeof(wchar_t);
        *monitorId = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        memcpy(*monitorId, path.c_str(), bytes);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMonitorDevicePathCount(UINT* count) override
    {
        *count = static_cast<UINT>(m_screens.size());
        return S_OK;
    }
    // Matches by exact device path. A monitor that is not shown gets an empty rectangle and
    // S_FALSE, and an unknown path gets E_INVALIDARG.
    HRESULT STDMETHODCALLTYPE GetMonitorRECT(LPCWSTR monitorId, RECT* area) override
    {
        for (const Screen& screen : m_screens) {
            if (screen.devicePath == QString::fromWCharArray(monitorId)) {
                *area = screen.shown ? screen.area : RECT{};
                return screen.shown ? S_OK : S_FALSE;
            }
        }
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE SetBackgroundColor(COLORREF) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetBackgroundColor(COLORREF*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPosition(DESKTOP_WALLPAPER_POSITION newPosition) override
    {
        position = newPosition;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPosition(DESKTOP_WALLPAPER_POSITION* current) override
    {
        *current = position;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSlideshow(IShellItemArray*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSlideshow(IShellItemArray**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSlideshowOptions(DESKTOP_SLIDESHOW_OPTIONS, UINT) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetSlideshowOptions(DESKTOP_SLIDESHOW_OPTIONS*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE AdvanceSlideshow(LPCWSTR, DESKTOP_SLIDESHOW_DIRECTION) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetStatus(DESKTOP_SLIDESHOW_STATE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Enable(WINBOOL) override { return E_NOTIMPL; }

private:
    QList<Screen> m_screens;
    // The registration cookie, used only for revoking.
    DWORD m_cookie = 0;
    bool m_registered = false;
};
