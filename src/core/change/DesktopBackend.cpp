/*
 * Holds the backend that the composer sends desktop values to: a real one by default, replaceable
 * through SetDesktopBackend. The real backend writes the values, turning a write failure into
 * EInOutError. It then applies the stored wallpaper, passing the in-memory picture when it has
 * one.
 */
#include "core/change/DesktopBackend.h"

#include "core/Exceptions.h"

#include <stdexcept>

namespace {

class RealDesktop final : public IDesktopBackend {
public:
    void SetWallpaper(const platform::DesktopValues& values) override { Show(values, nullptr); }
    void ShowWallpaper(const platform::DesktopValues& values,
                       const platform::DesktopPicture& picture) override {
        Show(values, &picture);
    }

private:
    static void Show(const platform::DesktopValues& values, const platform::DesktopPicture* picture) {
        try {
            platform::WriteDesktopValues(values);
        } catch (const std::exception& e) {
            throw EInOutError(QString::fromStdString(e.what()));
        }
        // As with the system call this stands for, whether the desktop took it is not examined.
        platform::ApplyStoredDesktopWallpaper(picture);
    }
};

RealDesktop realDesktop;
IDesktopBackend* currentDesktop = &realDesktop;

} // namespace

IDesktopBackend& DesktopBackend() {
    return *currentDesktop;
}
void SetDesktopBackend(IDesktopBackend* backend) {
    // A null backend restores the real one, so DesktopBackend never dereferences null.
    currentDesktop = backend ? backend : &realDesktop;
}
