#include "app/HeldElsewhere.h"

#include "platform/Services.h"
#include "projectfile/ProjectFileFormat.h"

namespace heldElsewhere {

bool mayTakeHere(const projectfile::RunningMark& mark, const QString& held, const QString& thereDoes,
                 const QString& bookHere)
{
    if (!projectfile::heldElsewhere(mark))
        return true;
    // A run of this computer is alive by its process, its start and its
    // boot, yet it may hang; another computer's cannot be seen at all.
    const QString gone = projectfile::ofAnotherComputer(mark) ? QStringLiteral("the computer crashed or is gone")
                                                              : QStringLiteral("it hangs or no longer answers");
    const int answer = platform::services().ask(
        nullptr, held,
        QStringLiteral("%1 If Hourvane no longer runs there (%2), Book It Here %3").arg(thereDoes, gone, bookHere),
        {QStringLiteral("Book It Here"), QStringLiteral("Cancel")}, 1, 1);
    return answer == 0;
}

} // namespace heldElsewhere
