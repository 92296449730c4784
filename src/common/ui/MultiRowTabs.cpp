/*
 * Keeps a grid of checkable buttons and a stack of pages in step through one shared index: addTab
 * uses the page's place in the stack as the button's id in the group. A click reaches
 * setCurrentIndex through idClicked, the same path a caller's choice takes. That method checks the
 * button, switches the page and emits currentChanged only when the page really changes.
 */
#include "common/ui/MultiRowTabs.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace gf {

MultiRowTabs::MultiRowTabs(int tabsPerRow, QWidget* parent)
    : QWidget(parent), tabsPerRow_(tabsPerRow < 1 ? 1 : tabsPerRow) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    rows_ = new QGridLayout;
    rows_->setSpacing(1);
    layout->addLayout(rows_);
    pages_ = new QStackedWidget(this);
    pages_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(pages_, 1);
    // The chosen tab stands out as the page's own colour.
    setStyleSheet("QToolButton { padding: 2px; } QToolButton:checked { background: palette(base); font-weight: bold; }");
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idClicked, this, &MultiRowTabs::setCurrentIndex);
}

int MultiRowTabs::addTab(QWidget* page, const QString& caption) {
    const int index = pages_->addWidget(page);
    auto* button = new QToolButton(this);
    button->setText(caption);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    group_->addButton(button, index);
    // With tabsPerRow_ 3, index 4 goes to row 1, column 1. The constructor raises tabsPerRow_ to
    // at least 1, so the division is defined.
    rows_->addWidget(button, index / tabsPerRow_, index % tabsPerRow_);
    // The stack makes its first page current by itself, so only the button has to follow;
    // currentChanged is not emitted here.
    if (index == 0) button->setChecked(true);
    return index;
}

int MultiRowTabs::count() const { return pages_->count(); }

QString MultiRowTabs::tabText(int index) const {
    const QAbstractButton* b = tabButton(index);
    return b ? b->text() : QString();
}

QWidget* MultiRowTabs::widget(int index) const { return pages_->widget(index); }

QAbstractButton* MultiRowTabs::tabButton(int index) const { return group_->button(index); }

int MultiRowTabs::currentIndex() const { return pages_->currentIndex(); }

void MultiRowTabs::setCurrentIndex(int index) {
    if (index < 0 || index >= count()) return;
    // setChecked does not emit idClicked, so this cannot call back into the method.
    if (QAbstractButton* b = tabButton(index)) b->setChecked(true);
    if (index == pages_->currentIndex()) return;
    pages_->setCurrentIndex(index);
    emit currentChanged(index);
}

}  // namespace gf
