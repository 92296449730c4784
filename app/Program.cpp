#include "Program.h"

#include "common/AppFolder.h"
#include "intake/VKQNW8DPath.h"
#include "intake/ui/KOUZOUTAIZ.h"
#include "intake/ui/ShowWindow.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"
#include "intake/ui/VKQFOTHISWEEKNZ.h"
#include "intake/ui/VKQNW8DODDSN.h"
#include "intake/ui/VKQP2RIALTIME.h"

namespace gf {

Program::Program(Host& host, Settings settings, JvLinkFactory makeJvLink)
    : host_(host),
      settings_(std::move(settings)),
      mainJv_(makeJvLink()),
      oddsJv_(makeJvLink()),
      realtimeJv_(makeJvLink()),
      main_(std::make_unique<VKQF1THISWEEKNZ>(host_, *mainJv_, settings_)) {
    VKQF1THISWEEKNZ* main = main_.get();
    MainWindowTargets t;
    t.runStructure = [this] {
        KOUZOUTAIZ::RunNew(host_, AppFolder(GetAppFolder()), {settings_.installerProgram});
    };
    t.showOdds = [this, main] {
        ShowSingleInstance(odds_, [&] { return new VKQFOTHISWEEKNZ(host_, *oddsJv_, settings_, main); });
    };
    t.showOddsSet = [this, main] {
        ShowSingleInstance(oddsSet_, [&] { return new VKQNW8DODDSN(host_, main, &oddsMatrix_); });
    };
    t.showRealtime = [this, main] {
        ShowSingleInstance(realtime_, [&] { return new VKQP2RIALTIME(host_, *realtimeJv_, settings_, main); });
    };
    main_->SetTargets(std::move(t));
}

Program::~Program() = default;

}  // namespace gf
