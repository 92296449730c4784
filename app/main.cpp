// The program: the start-up window in the installation folder (the executable's folder), with
// the settings of settings.ini there and the file-backed JV-Link.
#include "AppSettings.h"
#include "QtHost.h"
#include "intake/FileJvLink.h"
#include "intake/VKQNW8DPath.h"
#include "intake/ui/KOUZOUTAIZ.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"

#include <QApplication>
#include <QFileDialog>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const std::string folder = gf::GetAppFolder();
    const std::string ini = folder + "settings.ini";
    gf::Settings settings = gf::ReadSettingsFile(ini, folder);

    // The settings dialog of the stand-in: choose the feed folder; it takes effect at the next open.
    gf::FileJvLink jvLink(gf::JvLinkConfigOf(settings), [ini](gf::FileJvLink& link) {
        gf::FileJvLinkConfig config = link.Config();
        QString chosen = QFileDialog::getExistingDirectory(
            QApplication::activeWindow(), QString::fromUtf8("JV-Data フォルダ"),
            QString::fromStdString(config.feedFolder.string()));
        if (chosen.isEmpty()) return 0;
        if (!gf::SaveFeedFolder(ini, chosen.toStdString())) return -1;
        config.feedFolder = chosen.toStdString();
        link.SetConfig(config);
        return 0;
    });

    gf::QtHost host;
    gf::VKQF1THISWEEKNZ window(host, jvLink, settings);
    // The windows the main window's buttons open, as far as they are built.
    gf::MainWindowTargets targets;
    targets.runStructure = [&host, &settings] {
        gf::KOUZOUTAIZ::RunNew(host, gf::AppFolder(gf::GetAppFolder()), {settings.installerProgram});
    };
    window.SetTargets(std::move(targets));
    window.show();
    return app.exec();
}
