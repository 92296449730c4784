/*
 * Renders a widget into a pixmap and saves it as PNG, stopping with false when the target folder
 * cannot be made.
 */
#include "common/ui/WindowPicture.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <system_error>

namespace gf {

bool SaveWindowPicture(QWidget& widget, const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return false;
    return widget.grab().save(QString::fromStdString(file.string()), "PNG");
}

}  // namespace gf
