#include "core/data/tConfig.h"

tConfig AppConfig;

void InitConfig(tConfig& config) {
    config = tConfig();
    config.AppTitle = QString::fromLatin1(kAppTitle);
    config.AppVersion = QString::fromLatin1(kAppVersion);
    const QByteArray webUrl = qgetenv("KELBO_WEB_URL");
    config.WebUrl = webUrl.isEmpty() ? QString::fromLatin1(kDefaultWebUrl) : QString::fromUtf8(webUrl);
}

namespace {
// The record is filled when the program initializes, before main() runs, as every window expects.
struct ConfigInitializer {
    ConfigInitializer() { InitConfig(AppConfig); }
} configInitializer;
} // namespace
