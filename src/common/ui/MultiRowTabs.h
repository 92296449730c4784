#pragma once
// A tab control whose tabs stand in several rows of a fixed number: a grid of exclusive tab
// buttons over a stack of pages. Rows keep their places when a tab is chosen.
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class QStackedWidget;

namespace gf {

class MultiRowTabs : public QWidget {
    Q_OBJECT
public:
    explicit MultiRowTabs(int tabsPerRow, QWidget* parent = nullptr);

    // Appends a tab; the first one added becomes the current one. Returns its index.
    int addTab(QWidget* page, const QString& caption);
    int count() const;
    QString tabText(int index) const;
    QWidget* widget(int index) const;
    QAbstractButton* tabButton(int index) const;

    int currentIndex() const;
    void setCurrentIndex(int index);

signals:
    void currentChanged(int index);

private:
    int tabsPerRow_;
    QGridLayout* rows_;
    QButtonGroup* group_;
    QStackedWidget* pages_;
};

}  // namespace gf
