/*
 * Records a failure and shows it, setting Mode first because Show picks its icon by it.
 */
#include "core/modError.h"

#include "core/ErrorBranches.h"

namespace modError {

void ShowError(const QString& handler, std::exception_ptr error, cError& record)
{
    ErrorBranches::recordFailure(handler, error, record);
    record.Mode = 2;
    record.Show(QString());
}

} // namespace modError
