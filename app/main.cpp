// The program: the start-up window in the installation folder (the executable's folder), with
// the settings of settings.ini there and the file-backed JV-Link. One program at a time works
// in a folder.
#include "AppSettings.h"
#include "Program.h"
#include "QtHost.h"
#include "common/FolderLock.h"
#include "intake/FileJvLink.h"
#include "common/ui/WindowState.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"

#include <QApplication>
#include <QFileDialog>

#include <cstdlib>
#include <iostream>

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Without a display Qt would end with advice to reinstall: say what is missing instead.
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        std::cerr << "gablefern needs a display: set DISPLAY or WAYLAND_DISPLAY, or run it with "
                     "QT_QPA_PLATFORM=offscreen\n";
        return 2;
    }
    QApplication app(argc, argv);
    gf::QtHost host;
    const std::string folder = gf::GetAppFolder();

    // Taken before anything in the folder is made or deleted; held until the program ends.
    gf::FolderLockRefusal refusal;
    const std::optional<gf::FolderLock> lock = gf::FolderLock::Take(folder, refusal);
    if (!lock) {
        std::cerr << "gablefern: " << refusal.text << "\n";
        std::string text = "インストールフォルダ " + folder + " を使えないため、終了します：" + refusal.text;
        if (refusal.inUse)
            text = "インストールフォルダ " + folder + " は別のプログラム" +
                   (refusal.holder.empty() ? "" : "（プロセス " + refusal.holder + "）") + "が使用中のため、終了します。";
        if (refusal.notRegularFile)
            text += "ロックファイル " + folder + std::string(gf::kFolderLockName) +
                    " は通常のファイルではない（FIFO など）ため、使用中のプロセスの番号が書かれていません。"
                    "fuser または lsof でこのファイルを開いているプロセスを確かめられます。";
        host.Message(text, gf::MessageButtons::Ok);
        return 1;
    }

    const std::string ini = folder + "settings.ini";
    gf::Settings settings = gf::ReadSettingsFile(ini, folder);
    if (const std::string advice = gf::FirstStartAdvice(folder, settings); !advice.empty())
        host.Message(advice, gf::MessageButtons::Ok);

    // Each window's JV-Link; the settings dialog of the stand-in chooses the feed folder, which
    // takes effect at the next open.
    auto makeJvLink = [&settings, &host, ini, folder]() -> std::unique_ptr<gf::JvLink> {
        return std::make_unique<gf::FileJvLink>(gf::JvLinkConfigOf(settings), [&host, ini, folder](gf::FileJvLink& link) {
            gf::FileJvLinkConfig config = link.Config();
            QString chosen = QFileDialog::getExistingDirectory(
                QApplication::activeWindow(), QString::fromUtf8("JV-Data フォルダ"),
                QString::fromStdString(config.feedFolder.string()));
            if (chosen.isEmpty()) return 0;
            if (const std::string failure = gf::SaveFeedFolder(ini, folder, chosen.toStdString()); !failure.empty()) {
                host.Message(failure, gf::MessageButtons::Ok);
                return -1;
            }
            config.feedFolder = chosen.toStdString();
            link.SetConfig(config);
            return 0;
        });
    };

    gf::Program program(host, settings, makeJvLink);
    program.MainWindow().show();
    return app.exec();
}
