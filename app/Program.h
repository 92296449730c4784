#pragma once
// The program's windows and how the main window's buttons reach them. Every window that
// downloads owns its own JV-Link instance.
#include "common/Host.h"
#include "common/Settings.h"
#include "intake/JvLink.h"
#include "intake/OddsSet.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace gf {

class VKQF1THISWEEKNZ;
class VKQFOTHISWEEKNZ;
class VKQNW8DODDSN;
class VKQP2RIALTIME;
class VKQHRRIALTIME;
class KakoSeisekiZ;
class TekichuListZ;
class FactorViewerWindow;

class Program {
public:
    using JvLinkFactory = std::function<std::unique_ptr<JvLink>()>;

    // Makes the main window (its start-up work runs here) and connects its buttons.
    // `host` must outlive the program.
    Program(Host& host, Settings settings, JvLinkFactory makeJvLink);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    VKQF1THISWEEKNZ& MainWindow() { return *main_; }

private:
    Host& host_;
    Settings settings_;
    std::unique_ptr<JvLink> mainJv_, oddsJv_, realtimeJv_, realtimeResultsJv_, scratchJv_;
    OddsMatrix oddsMatrix_;
    std::unique_ptr<VKQF1THISWEEKNZ> main_;
    QPointer<VKQFOTHISWEEKNZ> odds_;
    QPointer<VKQNW8DODDSN> oddsSet_;
    QPointer<VKQP2RIALTIME> realtime_;
    QPointer<VKQHRRIALTIME> realtimeResults_;
    QPointer<KakoSeisekiZ> pastPerformance_;
    QPointer<TekichuListZ> bigPayoutList_;
    // A history window's load work is running: its button only raises what is open.
    bool historyLoading_ = false;
    // The user asked to end the program: the big-payout scan stops at its next date.
    bool quitRequested_ = false;
    QPointer<FactorViewerWindow> factorTurf_, factorDirt_, factorHurd_;
};

}  // namespace gf
