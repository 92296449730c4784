#include "common/ui/WindowHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QString>
#include <QTextEdit>
#include <QWidget>

namespace gf {

QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void ApplyText(QWidget* control, std::string_view text) {
    if (auto* e = qobject_cast<QLineEdit*>(control)) e->setText(ToQString(text));
    else if (auto* l = qobject_cast<QLabel*>(control)) l->setText(ToQString(text));
    else if (auto* t = qobject_cast<QTextEdit*>(control)) t->setPlainText(ToQString(text));
    else if (control) control->setWindowTitle(ToQString(text));
}

void ApplyColor(QWidget* control, unsigned rgb) {
    if (!control) return;
    control->setAutoFillBackground(true);
    QPalette p = control->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(rgb));
    p.setColor(QPalette::Base, QColor::fromRgb(rgb));
    control->setPalette(p);
}

void ApplyProgress(QWidget* control, int value, int maximum) {
    if (auto* p = qobject_cast<QProgressBar*>(control)) {
        p->setMaximum(maximum);
        p->setValue(value);
    }
}

QWidget* WindowHost::Own(std::string_view box) const {
    QString name = ToQString(box);
    if (name.section('.', 0, 0) != window_.objectName()) return nullptr;
    QString control = name.section('.', 1);
    if (control.isEmpty()) return &window_;
    return window_.findChild<QWidget*>(control);
}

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

void WindowHost::PumpEvents() { next_.PumpEvents(); }
bool WindowHost::OpenUrl(std::string_view url) { return next_.OpenUrl(url); }
bool WindowHost::StartProgram(std::string_view path) { return next_.StartProgram(path); }

}  // namespace gf
