#pragma once
// The JV-Link stand-in's settings dialog: chooses the feed folder the stand-in reads.
#include "intake/FileJvLink.h"

#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

namespace gf {

class JvLinkSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit JvLinkSettingsDialog(const QString& feedFolder, QWidget* parent = nullptr);
    QString FeedFolder() const;

private:
    void Browse();
    void Check();

    QLineEdit* folder_;
    QPushButton* ok_;
};

// The settings hook of a FileJvLink: shows the dialog; on OK saves the folder through `save`
// (false = it could not be saved) and hands it to the link. Gives 0, or -1 when the setting
// could not be saved; a cancelled dialog changes nothing and gives 0.
FileJvLink::SettingsHook JvLinkSettingsHook(QWidget* parent, std::function<bool(const std::string&)> save);

}  // namespace gf
