/*
 * Turns an exception into the text of an error box. ErrorMessageText looks for the exception's
 * actual type and words the known ones from their parts through translatable texts, falling back
 * to what() for the rest. ErrorBoxMessage passes that wording on through ErrorBoxText.
 */
#include "ui/error_message.h"

#include "files/io_error.h"
#include "rules/conversion_error.h"
#include "rules/error_text.h"
#include "settings/key_store_error.h"

#include <QCoreApplication>

namespace quillory {

namespace {

// The translation context of the error messages. Their source texts are English: the program
// shows these messages in English in its Russian window too.
class ErrorWords
{
    Q_DECLARE_TR_FUNCTIONS(ErrorWords)
};

QString Utf8(const std::string& text)
{
    // The size is passed along, so a zero byte inside the text does not cut it short.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString IoErrorText(int errorNumber)
{
    switch (IoErrorKindOf(errorNumber)) {
    case IoErrorKind::FileNotFound:
        return ErrorWords::tr("File not found");
    case IoErrorKind::InvalidFilename:
        return ErrorWords::tr("Invalid filename");
    case IoErrorKind::TooManyOpenFiles:
        return ErrorWords::tr("Too many open files");
    case IoErrorKind::AccessDenied:
        return ErrorWords::tr("File access denied");
    case IoErrorKind::DiskFull:
        return ErrorWords::tr("Disk full");
    case IoErrorKind::Other:
        break;
    }
    // The number is shown just for errors of kind Other: 5, if it were sorted there, would read
    // "I/O error 5".
    return ErrorWords::tr("I/O error %1").arg(errorNumber);
}

QString KeyStoreErrorText(const KeyStoreError& error)
{
    const QString subject = Utf8(error.Subject());
    const QString reason = Utf8(error.Reason());
    switch (error.ErrorKind()) {
    case KeyStoreError::Kind::FailedToSetData:
        return ErrorWords::tr("Failed to set data for '%1'").arg(subject);
    case KeyStoreError::Kind::InvalidDataType:
        return ErrorWords::tr("Invalid data type for '%1'").arg(subject);
    case KeyStoreError::Kind::Unreadable:
        // The three values go in with one arg call, so a "%2" inside the path or the reason stays
        // plain text; chained calls would take it for a placeholder.
        return ErrorWords::tr("The file %1 cannot be read (line %2: %3); it was left unchanged")
            .arg(subject, QString::number(error.Line()), reason);
    case KeyStoreError::Kind::CannotReadFile:
        return ErrorWords::tr("Cannot read the settings file '%1': %2").arg(subject, reason);
    case KeyStoreError::Kind::UnsafeProgramPath:
        return ErrorWords::tr("The program's path '%1' cannot be put into the folder menu command: %2")
            .arg(subject, reason);
    case KeyStoreError::Kind::Other:
        break;
    }
    return Utf8(error.what());
}

} // namespace

QString ErrorMessageText(const std::exception& error)
{
    // A pointer cast gives null on a mismatch, so the tests simply fall through to the next. They
    // need the exception as it was thrown: a copy sliced to std::exception would match none of
    // them.
    if (const auto* conversion = dynamic_cast<const ConversionError*>(&error))
        return ErrorWords::tr("'%1' is not a valid integer value").arg(Utf8(conversion->FailedText()));
    if (const auto* io = dynamic_cast<const IoError*>(&error))
        return IoErrorText(io->ErrorNumber());
    if (const auto* keyStore = dynamic_cast<const KeyStoreError*>(&error))
        return KeyStoreErrorText(*keyStore);
    return Utf8(error.what());
}

QString ErrorBoxMessage(const std::exception& error)
{
    // toStdString gives UTF-8, which is what Utf8 reads back, so Cyrillic text survives the round
    // trip.
    return Utf8(ErrorBoxText(ErrorMessageText(error).toStdString()));
}

} // namespace quillory
