#include "sdm/failure_recovery.h"

#include <stdexcept>

#include "base/cp866.h"

namespace korav {

using namespace literals;

void FailureRecovery::guard(const std::function<void()>& program) {
    try {
        program();
    } catch (const Failure& failure) {
        recover(failure);
    }
    throw std::logic_error("the program returned instead of leaving");
}

// The box says only that the program failed; what and why (a file and the system's reason)
// stand on standard error when the program ends.
void FailureRecovery::recover(const Failure& failure) {
    if (failure.number() == failure::FileNotFound) reportMissingFile();
    console_.noteFailure(failure);
    showFailureBox();
}

// The exit clears the screen at once, so these lines show only for a moment: the pause lets the
// terminal show them at all.
void FailureRecovery::reportMissingFile() {
    console_.closeFile(1);
    console_.printLine();
    console_.printLine("Не найден SETUP.CFG или KORAV.KRV"_cp);
    console_.printLine();
    console_.printLine("Запустите SETUP.EXE или INSTALL.EXE"_cp);
    console_.idlePasses(pauseAfterValuePasses);
    settings_.leave(console_);
}

void FailureRecovery::showFailureBox() {
    if (!screens_) screens_ = &ownScreens_.emplace(console_, settings_);
    Dialog& dialog = screens_->dialog;
    const DialogColours message{14, 4};
    dialog.open({0, 4});
    dialog.write(10, 26, {"Произошел сбой в программе."_cp}, message);
    dialog.write(11, 20, {"Скорее всего Вы ввели данные с ошибкой,"_cp}, message);
    dialog.write(12, 23, {"либо Вам следует изменить массив"_cp}, message);
    screens_->repeatUntilEsc(&LineMessages::showErrorMessage);
}

}  // namespace korav
