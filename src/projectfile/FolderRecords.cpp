/*
 * Keeps one list of the shared records' names and tests a file name against each in turn.
 */
#include "projectfile/FolderRecords.h"

#include "platform/Files.h"
#include "projectfile/InvoiceCopies.h"
#include "projectfile/InvoiceNumbers.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/ProjectPromises.h"

namespace projectfile {

const QStringList& folderRecordNames()
{
    // Built once, on the first call, so the reference returned stays valid until the program
    // exits.
    static const QStringList names{kProjectHistoryFileName, kInvoiceNumbersFileName, kInvoiceCopiesFileName,
                                   kPromisesFileName};
    return names;
}

QString recordOfConflictCopy(const QString& name)
{
    // The first match in list order decides.
    for (const QString& record : folderRecordNames())
        if (platform::isConflictCopyName(name, record))
            return record;
    return QString();
}

} // namespace projectfile
