/*
 * Builds the program's exceptions and turns whatever was caught back into one. The raise functions
 * throw an AppError directly, while errorFrom takes a stored exception, rethrows it and picks
 * number and text by its type. Library errors pass through libraryError, and the remaining foreign
 * ones take their source from platformErrorSource.
 */
#include "core/AppError.h"

#include <QCoreApplication>
#include <fennick/Error.h>
#include <new>
#include <stdexcept>

// The parameters are already moved from when m_what is built, so it reads the members; this relies
// on m_what being declared after them. Example: "Tunewright: Out of memory".
AppError::AppError(int32_t number, QString source, QString description)
    : Number(number), Source(std::move(source)), Description(std::move(description)),
      m_what((Source + QStringLiteral(": ") + Description).toStdString())
{
}

void raiseError(int32_t number, const QString& source, const QString& description)
{
    throw AppError(number, source, description);
}

void raiseNotImplemented()
{
    throw AppError(ErrorNumbers::NotImplemented, QString(), QString());
}

void raiseObjectNotSet(const QString& source)
{
    throw AppError(ErrorNumbers::ObjectNotSet, source,
                   QStringLiteral("Object variable or With block variable not set"));
}

AppError libraryError(const fennick::Error& error)
{
    return AppError(error.Number, QString::fromStdString(error.Source), QString::fromStdString(error.Description));
}

QString platformErrorSource()
{
    return QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Tunewright")
                                                         : QCoreApplication::applicationName();
}

AppError errorFrom(std::exception_ptr error)
{
    const QString app = platformErrorSource();
    // Rethrowing a null pointer is undefined, so no exception becomes number 0 with empty texts.
    if (!error)
        return AppError(0, QString(), QString());
    // The derived types must come before std::exception, which would otherwise catch them first
    // and flatten their numbers to InvalidCall.
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return e;
    } catch (const fennick::Error& e) {
        return libraryError(e);
    } catch (const std::out_of_range&) {
        return AppError(ErrorNumbers::SubscriptOutOfRange, app, QStringLiteral("Subscript out of range"));
    } catch (const std::bad_alloc&) {
        return AppError(ErrorNumbers::OutOfMemory, app, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        return AppError(ErrorNumbers::InvalidCall, app, QString::fromUtf8(e.what()));
    } catch (...) {
        return AppError(ErrorNumbers::InvalidCall, app, QStringLiteral("Unknown error"));
    }
}
