/*
 * Puts texts, colours and progress into Qt controls, slowing the first and last to one draw per
 * control and interval. ApplyText and ApplyProgress store the value in the control's PacedControl
 * entry, and Pace either draws it or starts a one-shot timer. Held values leave through
 * FlushDueControls, called by the timer and by each pump, or through FlushControls, which ignores
 * the interval. WindowHost finds its window's control for a box name, applies the value there and
 * then passes the call to the next host. The entries are shared by all windows.
 */
#include "common/ui/WindowHost.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <list>
#include <optional>
#include <utility>

namespace gf {

QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRedrawInterval = std::chrono::milliseconds(kRedrawIntervalMs);

// A control's held value and when it was last drawn.
struct PacedControl {
    QPointer<QWidget> control;
    // Starts at the clock's epoch, so a new control's first value normally counts as due and is
    // drawn at once.
    Clock::time_point shown{};
    std::optional<QString> text;
    std::optional<std::pair<int, int>> progress;  // value, maximum
};

// A list: a control's entry stays where it is while showing a value makes another entry.
std::list<PacedControl>& PacedControls() {
    static std::list<PacedControl> controls;
    return controls;
}

void ShowText(QWidget* control, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        // Setting an equal text would still move the cursor and drop the user's selection.
        if (e->text() != text) e->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        l->setText(text);
    } else if (auto* t = qobject_cast<QTextEdit*>(control)) {
        t->setPlainText(text);
    } else {
        control->setWindowTitle(text);
    }
}

void Show(PacedControl& p, Clock::time_point now) {
    if (!p.control) return;
    // The value is taken out of the entry before the control is touched, so a value set by a
    // signal handler during the draw is not cleared afterwards.
    if (p.text) ShowText(p.control, *std::exchange(p.text, std::nullopt));
    if (p.progress) {
        const auto [value, maximum] = *std::exchange(p.progress, std::nullopt);
        if (auto* bar = qobject_cast<QProgressBar*>(p.control.data())) {
            // The maximum goes first because QProgressBar ignores a value outside its range: going
            // from 100 to 150 of 200, setValue(150) would be lost under the old maximum.
            bar->setMaximum(maximum);
            bar->setValue(value);
        }
    }
    p.shown = now;
}

PacedControl& EntryOf(QWidget* control) {
    auto& controls = PacedControls();
    for (PacedControl& p : controls)
        if (p.control == control) return p;
    // Entries of destroyed controls are dropped only here, when a new control needs an entry.
    std::erase_if(controls, [](const PacedControl& p) { return p.control.isNull(); });
    controls.push_back({control, {}, {}, {}});
    return controls.back();
}

// Held values are shown once the event loop runs again, even when no job pumps meanwhile.
void ArmCatchUp() {
    // The application owns the timer; the QPointer turns null when the application goes, so a
    // later one gets its own timer.
    static QPointer<QTimer> timer;
    if (!timer) {
        if (!QCoreApplication::instance()) return;
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [] { FlushDueControls(); });
    }
    // A running timer is not restarted, or a steady flow of values would keep putting off the
    // catch-up.
    if (!timer->isActive()) timer->start(kRedrawInterval);
}

// Shows the held value now when the control's interval has passed; holds it otherwise.
void Pace(PacedControl& p) {
    const Clock::time_point now = Clock::now();
    // With a draw at 0 ms, values at 10 and 30 ms are held, the second replacing the first, and
    // one at 45 ms is drawn at once.
    if (now - p.shown >= kRedrawInterval)
        Show(p, now);
    else
        ArmCatchUp();
}

}  // namespace

void ApplyText(QWidget* control, std::string_view text) {
    if (!control) return;
    PacedControl& p = EntryOf(control);
    p.text = ToQString(text);
    Pace(p);
}

void ApplyColor(QWidget* control, unsigned rgb) {
    if (!control) return;
    control->setAutoFillBackground(true);
    QPalette p = control->palette();
    // Both roles are set because labels and windows paint their background with Window, text
    // fields with Base.
    p.setColor(QPalette::Window, QColor::fromRgb(rgb));
    p.setColor(QPalette::Base, QColor::fromRgb(rgb));
    control->setPalette(p);
}

void ApplyProgress(QWidget* control, int value, int maximum) {
    // A null control fails the cast too, so this also covers a box that Own did not find.
    if (!qobject_cast<QProgressBar*>(control)) return;
    PacedControl& p = EntryOf(control);
    p.progress = {value, maximum};
    Pace(p);
}

void FlushControls() {
    const Clock::time_point now = Clock::now();
    for (PacedControl& p : PacedControls())
        if (p.text || p.progress) Show(p, now);
}

void FlushDueControls() {
    const Clock::time_point now = Clock::now();
    bool held = false;
    for (PacedControl& p : PacedControls()) {
        if (!p.text && !p.progress) continue;
        if (now - p.shown >= kRedrawInterval)
            Show(p, now);
        else
            held = true;
    }
    // The timer fires once only, so values not yet due need it started again.
    if (held) ArmCatchUp();
}

QWidget* WindowHost::Own(std::string_view box) {
    // A cached child that has been destroyed reads as null and is looked up again by name.
    if (auto it = own_.find(box); it != own_.end() && it->second) return it->second;
    QString name = ToQString(box);
    if (name.section('.', 0, 0) != window_.objectName()) return nullptr;
    QString control = name.section('.', 1);
    // "Main.Text1" gives the child Text1 of window Main; "Main" alone gives the window itself,
    // whose title then takes the text.
    QWidget* found = control.isEmpty() ? &window_ : window_.findChild<QWidget*>(control);
    // A miss is not cached, so a control created later can still be found.
    if (found) own_[std::string(box)] = found;
    return found;
}

// Flushes the held values of every control, not only those of this window.
WindowHost::~WindowHost() { FlushControls(); }

MessageAnswer WindowHost::Message(std::string_view text, MessageButtons buttons) {
    return next_.Message(text, buttons);
}

void WindowHost::SetText(std::string_view box, std::string_view text) {
    ApplyText(Own(box), text);
    next_.SetText(box, text);
}

void WindowHost::SetColor(std::string_view box, unsigned rgb) {
    ApplyColor(Own(box), rgb);
    next_.SetColor(box, rgb);
}

void WindowHost::SetProgress(std::string_view bar, int value, int maximum) {
    ApplyProgress(Own(bar), value, maximum);
    next_.SetProgress(bar, value, maximum);
}

void WindowHost::PumpEvents() {
    FlushDueControls();
    next_.PumpEvents();
}
bool WindowHost::OpenUrl(std::string_view url) { return next_.OpenUrl(url); }
bool WindowHost::StartProgram(std::string_view path) { return next_.StartProgram(path); }

}  // namespace gf
