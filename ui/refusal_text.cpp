#include "ui/refusal_text.h"

#include "ui/qt_text.h"

#include <QCoreApplication>
#include <QStringList>

#include <cerrno>

namespace quillory {

namespace {

// The translation context of every text below, so that a translation pass finds them together.
class RefusalWords
{
    Q_DECLARE_TR_FUNCTIONS(RefusalWords)
};

// The box lists this many files by name; the rest are counted.
constexpr std::size_t ListedRefusals = 10;

QString SystemErrorText(int error)
{
    return RefusalWords::tr("ошибка ввода-вывода %1").arg(error);
}

// The files that kept their names, after a blank line: the first few with their reasons, the
// rest counted.
void AppendKeptNames(QStringList& lines, const BatchReport& report)
{
    const std::size_t notRenamed = report.NotRenamed();
    if (notRenamed == 0)
        return;
    lines.append(QString());
    std::size_t listed = 0;
    for (const EntryResult& entry : report.entries) {
        if (!KeptItsName(entry))
            continue;
        if (listed == ListedRefusals)
            break;
        lines.append(RefusalWords::tr("«%1» — %2").arg(ToQString(entry.oldName), RefusalText(entry)));
        ++listed;
    }
    if (notRenamed > listed)
        lines.append(RefusalWords::tr("… и ещё %1").arg(notRenamed - listed));
}

} // namespace

QString RefusalText(const EntryResult& entry)
{
    if (entry.reason == RefusalReason::None)
        return {};
    const RefusalWording* wording = WordingOf(entry.reason, entry.target.empty());
    if (wording == nullptr)
        return SystemErrorText(entry.error);
    // The words pass through the translation under the context their table marks.
    QString text = QCoreApplication::translate("RefusalWords", wording->russian);
    return text.contains(QLatin1String("%1")) ? text.arg(ToQString(entry.target)) : text;
}

QString FolderReadErrorText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return RefusalWords::tr("нет прав на чтение папки");
    case ENOENT:
    case ENOTDIR:
        return RefusalWords::tr("папка не найдена");
    default:
        return SystemErrorText(error);
    }
}

QString BatchReportText(const BatchReport& report)
{
    const std::size_t notRenamed = report.NotRenamed();
    if (notRenamed == 0 && report.readError == 0)
        return {};

    QStringList lines;
    if (report.readError != 0)
        lines.append(
            RefusalWords::tr("Не удалось прочитать папку: %1.").arg(FolderReadErrorText(report.readError)));
    lines.append(RefusalWords::tr("Переименовано файлов: %1. Не переименовано: %2.")
                     .arg(report.Renamed())
                     .arg(notRenamed));
    AppendKeptNames(lines, report);
    return lines.join(u'\n');
}

QString StoppedBatchText(std::size_t renamed, std::size_t listed)
{
    return RefusalWords::tr("Переименование остановлено: переименовано %1 из %2.").arg(renamed).arg(listed);
}

QString UndoReportText(const BatchReport& report)
{
    const std::size_t notReturned = report.NotRenamed();
    if (notReturned == 0 && !report.stopped)
        return {};

    QStringList lines;
    if (!report.stopped)
        lines.append(RefusalWords::tr("Возвращено файлов: %1. Не возвращено: %2.")
                         .arg(report.Renamed())
                         .arg(notReturned));
    else if (notReturned == 0)
        lines.append(RefusalWords::tr("Возврат имён остановлен: возвращено %1 из %2.")
                         .arg(report.Renamed())
                         .arg(report.listed));
    else
        lines.append(RefusalWords::tr("Возврат имён остановлен: возвращено %1 из %2. Не возвращено: %3.")
                         .arg(report.Renamed())
                         .arg(report.listed)
                         .arg(notReturned));
    AppendKeptNames(lines, report);
    return lines.join(u'\n');
}

QString SingleRenameText(const EntryResult& result)
{
    if (!KeptItsName(result))
        return {};
    if (result.target.empty())
        return RefusalWords::tr("Файл «%1» не переименован: %2.")
            .arg(ToQString(result.oldName), RefusalText(result));
    return RefusalWords::tr("Файл «%1» не переименован в «%2»: %3.")
        .arg(ToQString(result.oldName), ToQString(result.target), RefusalText(result));
}

} // namespace quillory
