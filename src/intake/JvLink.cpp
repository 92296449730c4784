/*
 * Builds failure messages, adding the control's detail only when there is one.
 */
#include "intake/JvLink.h"

namespace gf {

std::string WithErrorDetail(std::string message, const JvLink& jvLink) {
    std::string detail = jvLink.ErrorDetail();
    if (!detail.empty()) message += "\n" + detail;
    return message;
}

}  // namespace gf
