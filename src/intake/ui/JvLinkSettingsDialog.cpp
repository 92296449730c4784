/*
 * Lets the user pick the feed folder and hands it to a FileJvLink. The dialog rechecks the typed
 * text on each change and keeps OK disabled until it names an existing folder. The hook at the end
 * opens the dialog, saves the choice and only then changes the link.
 */
#include "intake/ui/JvLinkSettingsDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace gf {

JvLinkSettingsDialog::JvLinkSettingsDialog(const QString& feedFolder, QWidget* parent) : QDialog(parent) {
    setObjectName("JvLinkSettingsDialog");
    setWindowTitle(QString::fromUtf8("JV-Link設定"));
    folder_ = new QLineEdit(feedFolder, this);
    folder_->setObjectName("FeedFolder");
    folder_->setMinimumWidth(360);
    auto* browse = new QPushButton(QString::fromUtf8("参照..."), this);
    browse->setObjectName("Browse");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);

    auto* row = new QHBoxLayout;
    row->addWidget(folder_);
    row->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("データフォルダ"), this));
    layout->addLayout(row);
    layout->addWidget(buttons);

    connect(browse, &QPushButton::clicked, this, &JvLinkSettingsDialog::Browse);
    connect(folder_, &QLineEdit::textChanged, this, &JvLinkSettingsDialog::Check);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The folder passed in sends no textChanged to Check, as it is set before the connection, so
    // OK needs this first call.
    Check();
}

// A blank box gives an empty path, which QDir takes as the current folder; Check therefore tests
// for blank text before asking whether the folder exists.
QString JvLinkSettingsDialog::FeedFolder() const { return QDir::cleanPath(folder_->text().trimmed()); }

void JvLinkSettingsDialog::Browse() {
    QString chosen = QFileDialog::getExistingDirectory(this, windowTitle(), FeedFolder());
    if (!chosen.isEmpty()) folder_->setText(chosen);
}

// Only an existing folder can be chosen.
void JvLinkSettingsDialog::Check() { ok_->setEnabled(!folder_->text().trimmed().isEmpty() && QDir(FeedFolder()).exists()); }

FileJvLink::SettingsHook JvLinkSettingsHook(QWidget* parent, std::function<bool(const std::string&)> save) {
    // The hook may be called after the parent is gone; the pointer is then null and the dialog
    // opens without a parent.
    QPointer<QWidget> owner(parent);
    return [owner, save = std::move(save)](FileJvLink& link) {
        JvLinkSettingsDialog dialog(QString::fromStdString(link.Config().feedFolder.string()), owner.data());
        if (dialog.exec() != QDialog::Accepted) return 0;
        std::string folder = dialog.FeedFolder().toStdString();
        // Saving comes first, so a failed save leaves the link on its old folder. An empty `save`
        // skips this step.
        if (save && !save(folder)) return -1;
        FileJvLinkConfig config = link.Config();
        config.feedFolder = folder;
        link.SetConfig(std::move(config));
        return 0;
    };
}

}  // namespace gf
