/*
 * Builds widgets with their object names set. A given parent owns the widget and deletes it, so
 * the returned pointer must not outlive that parent. Captions passed as char pointers go through U
 * as UTF-8.
 */
#include "common/ui/Controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace gf {

QLineEdit* StatusBox(QWidget* parent, const char* name, const char* text) {
    auto* box = new QLineEdit(U(text), parent);
    box->setObjectName(name);
    // Stops typing by the user only; code can still set the text.
    box->setReadOnly(true);
    return box;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int minHeight) {
    auto* b = new QPushButton(U(caption), parent);
    b->setObjectName(name);
    if (minHeight > 0) b->setMinimumHeight(minHeight);
    return b;
}

QGroupBox* Frame(QWidget* parent, const char* name, const char* caption) {
    auto* frame = new QGroupBox(U(caption), parent);
    frame->setObjectName(name);
    return frame;
}

QLabel* Note(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QProgressBar* ProgressBar(QWidget* parent, const char* name) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    // A new bar's value lies below its minimum, which shows no percentage until a value is set.
    bar->setValue(0);
    return bar;
}

}  // namespace gf
