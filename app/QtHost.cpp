#include "QtHost.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QTextEdit>
#include <QUrl>

namespace gf {

namespace {
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

QWidget* QtHost::FindControl(std::string_view box) {
    QString name = Q(box);
    QString window = name.section('.', 0, 0);
    QString control = name.section('.', 1);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() != window) continue;
        if (control.isEmpty()) return top;
        if (auto* w = top->findChild<QWidget*>(control)) return w;
    }
    return nullptr;
}

MessageAnswer QtHost::Message(std::string_view text, MessageButtons buttons) {
    QMessageBox box(QApplication::activeWindow());
    box.setText(Q(text));
    switch (buttons) {
    case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    default: return MessageAnswer::Ok;
    }
}

void QtHost::SetText(std::string_view box, std::string_view text) {
    QWidget* w = FindControl(box);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(Q(text));
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(Q(text));
    else if (auto* t = qobject_cast<QTextEdit*>(w)) t->setPlainText(Q(text));
    else if (w) w->setWindowTitle(Q(text));
}

void QtHost::SetColor(std::string_view box, unsigned rgb) {
    if (QWidget* w = FindControl(box)) {
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        p.setColor(QPalette::Window, QColor::fromRgb(rgb));
        w->setPalette(p);
    }
}

void QtHost::SetProgress(std::string_view bar, int value, int maximum) {
    if (auto* p = qobject_cast<QProgressBar*>(FindControl(bar))) {
        p->setMaximum(maximum);
        p->setValue(value);
    }
}

void QtHost::PumpEvents() { QApplication::processEvents(); }

bool QtHost::OpenUrl(std::string_view url) { return QDesktopServices::openUrl(QUrl(Q(url))); }

bool QtHost::StartProgram(std::string_view path) { return QProcess::startDetached(Q(path), {}); }

}  // namespace gf
