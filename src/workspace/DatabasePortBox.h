#pragma once

#include <functional>

class QLineEdit;
class WholeNumberBox;

// The port box of the Database page and of the database dialog: empty (the
// kind's default port) or a whole number. Other text marks the box while the
// user types and is refused, once, on leaving it (WholeNumberBox).
namespace DatabasePortBox {

// Watches Edit; the box goes with it. Changed runs for each port it takes.
WholeNumberBox* Attach(QLineEdit* Edit, std::function<void()> Changed = {});

} // namespace DatabasePortBox
