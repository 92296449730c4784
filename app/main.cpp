// The program: the start-up window in the installation folder (the executable's folder), with
// the settings of settings.ini there and the file-backed JV-Link.
#include "AppSettings.h"
#include "Program.h"
#include "QtHost.h"
#include "intake/FileJvLink.h"
#include "intake/VKQNW8DPath.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"

#include <QApplication>
#include <QFileDialog>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const std::string folder = gf::GetAppFolder();
    const std::string ini = folder + "settings.ini";
    gf::Settings settings = gf::ReadSettingsFile(ini, folder);

    // Each window's JV-Link; the settings dialog of the stand-in chooses the feed folder, which
    // takes effect at the next open.
    auto makeJvLink = [&settings, ini]() -> std::unique_ptr<gf::JvLink> {
        return std::make_unique<gf::FileJvLink>(gf::JvLinkConfigOf(settings), [ini](gf::FileJvLink& link) {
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
    };

    gf::QtHost host;
    gf::Program program(host, settings, makeJvLink);
    program.MainWindow().show();
    return app.exec();
}
