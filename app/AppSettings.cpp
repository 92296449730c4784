#include "AppSettings.h"

#include <filesystem>
#include <utility>

#include <QSettings>
#include <QString>

namespace gf {

namespace {

std::string Text(const QSettings& ini, const char* key, const std::string& fallback) {
    QVariant v = ini.value(QString::fromLatin1(key));
    return v.isValid() ? v.toString().toStdString() : fallback;
}

// A [Web] value as written: INI values holding commas read back as lists, joined again here.
std::string WebText(const QSettings& ini, const char* name) {
    const QVariant v = ini.value(QString::fromLatin1("Web/") + QString::fromLatin1(name));
    if (!v.isValid()) return {};
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(',')).toStdString();
    return v.toString().toStdString();
}

std::string UnderApp(const std::string& folder, const std::string& appFolder) {
    if (folder.empty()) return folder;
    std::filesystem::path p(folder);
    return p.is_absolute() ? folder : (std::filesystem::path(appFolder) / p).string();
}

}  // namespace

Settings ReadSettingsFile(const std::string& path, const std::string& appFolder) {
    Settings s;
    QSettings ini(QString::fromStdString(path), QSettings::IniFormat);
    s.jvFeedFolder = UnderApp(Text(ini, "JVLink/FeedFolder", s.jvFeedFolder), appFolder);
    s.jvSaveFolder = UnderApp(Text(ini, "JVLink/SaveFolder", s.jvSaveFolder), appFolder);
    s.jvAllLocal = ini.value("JVLink/AllLocal", s.jvAllLocal).toBool();
    s.softwareId = Text(ini, "JVLink/SoftwareId", s.softwareId);
    s.oddsSoftwareId = Text(ini, "JVLink/OddsSoftwareId", s.oddsSoftwareId);
    s.installerProgram = Text(ini, "JVLink/InstallerProgram", s.installerProgram);
    s.hitRateBlogUrl = Text(ini, "Web/HitRateBlogUrl", s.hitRateBlogUrl);
    s.factorWeightSiteUrl = Text(ini, "Web/FactorWeightSiteUrl", s.factorWeightSiteUrl);
    WebSiteSettings& w = s.site;
    for (auto [name, field] : {std::pair{"SiteAddress", &w.SiteAddress},
                               {"SiteNameJapanese", &w.SiteNameJapanese},
                               {"SiteNameSectionPath", &w.SiteNameSectionPath},
                               {"ContactMailAddress", &w.ContactMailAddress},
                               {"FooterNoticeLine", &w.FooterNoticeLine},
                               {"AdClientId", &w.AdClientId},
                               {"SideAdSlotId", &w.SideAdSlotId},
                               {"TopAdSlotId", &w.TopAdSlotId},
                               {"AdScriptAddress", &w.AdScriptAddress},
                               {"AnalyticsSecurePrefix", &w.AnalyticsSecurePrefix},
                               {"AnalyticsPlainPrefix", &w.AnalyticsPlainPrefix},
                               {"AnalyticsScriptLocation", &w.AnalyticsScriptLocation},
                               {"AnalyticsAccountId", &w.AnalyticsAccountId}})
        *field = WebText(ini, name);
    s.siteAccount = Text(ini, "Web/SiteAccount", s.siteAccount);
    return s;
}

bool SaveFeedFolder(const std::string& path, const std::string& feedFolder) {
    QSettings ini(QString::fromStdString(path), QSettings::IniFormat);
    ini.setValue("JVLink/FeedFolder", QString::fromStdString(feedFolder));
    ini.sync();
    return ini.status() == QSettings::NoError;
}

FileJvLinkConfig JvLinkConfigOf(const Settings& settings) {
    FileJvLinkConfig c;
    c.feedFolder = settings.jvFeedFolder;
    c.saveFolder = settings.jvSaveFolder;
    c.allLocal = settings.jvAllLocal;
    return c;
}

}  // namespace gf
