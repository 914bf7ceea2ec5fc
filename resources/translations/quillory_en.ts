<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>BoxWords</name>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>ErrorWords</name>
    <message>
        <source>File not found</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>Invalid filename</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>File access denied</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>Disk full</translation>
    </message>
    <message>
        <source>I/O error %1</source>
        <translation>I/O error %1</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>Failed to set data for &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Invalid data type for &apos;%1&apos;</translation>
    </message>
    <message>
        <source>The file %1 cannot be read (line %2: %3); it was left unchanged</source>
        <translation>The file %1 cannot be read (line %2: %3); it was left unchanged</translation>
    </message>
    <message>
        <source>Cannot read the settings file &apos;%1&apos;: %2</source>
        <translation>Cannot read the settings file &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>The program&apos;s path &apos;%1&apos; cannot be put into the folder menu command: %2</source>
        <translation>The program&apos;s path &apos;%1&apos; cannot be put into the folder menu command: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
</context>
<context>
    <name>PreviewDialog</name>
    <message>
        <source>Предпросмотр</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Показать:</source>
        <translation>Show:</translation>
    </message>
    <message>
        <source>Какие файлы показать</source>
        <translation>Which files to show</translation>
    </message>
    <message>
        <source>все файлы</source>
        <translation>all files</translation>
    </message>
    <message>
        <source>только те, что переименуются</source>
        <translation>only files to be renamed</translation>
    </message>
    <message>
        <source>только проблемы</source>
        <translation>only problems</translation>
    </message>
    <message>
        <source>Старые и новые имена файлов</source>
        <translation>Old and new file names</translation>
    </message>
    <message>
        <source>Переименовать файлы</source>
        <translation>Rename files</translation>
    </message>
    <message>
        <source>Переименовать файлы так, как показано (то же, что кнопка главного окна)</source>
        <translation>Rename the files as shown (same as the main window&apos;s button)</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>PreviewWords</name>
    <message>
        <source>Переименование остановится на файле «%1»: в новом имени «%2» недопустимые символы.</source>
        <translation>Renaming will stop at the file “%1”: the new name “%2” has forbidden characters.</translation>
    </message>
    <message>
        <source>Переименование остановится на файле «%1»: «%2» не число.</source>
        <translation>Renaming will stop at the file “%1”: “%2” is not a number.</translation>
    </message>
    <message>
        <source>переименуется</source>
        <translation>will be renamed</translation>
    </message>
    <message>
        <source>получит номер «%1»</source>
        <translation>will be numbered “%1”</translation>
    </message>
    <message>
        <source>не изменится</source>
        <translation>stays the same</translation>
    </message>
    <message>
        <source>останется: имя занято</source>
        <translation>kept: name taken</translation>
    </message>
    <message>
        <source>останется: %1</source>
        <translation>kept: %1</translation>
    </message>
    <message>
        <source>недопустимые символы: здесь переименование остановится</source>
        <translation>forbidden characters: renaming will stop here</translation>
    </message>
    <message>
        <source>не число: здесь переименование остановится</source>
        <translation>not a number: renaming will stop here</translation>
    </message>
    <message>
        <source>не дойдёт очередь</source>
        <translation>not reached</translation>
    </message>
    <message>
        <source>В списке нет файлов.</source>
        <translation>There are no files in the list.</translation>
    </message>
    <message>
        <source>переименуется: %1</source>
        <translation>to be renamed: %1</translation>
    </message>
    <message>
        <source>получит номер: %1</source>
        <translation>to be numbered: %1</translation>
    </message>
    <message>
        <source>не изменится: %1</source>
        <translation>unchanged: %1</translation>
    </message>
    <message>
        <source>останется, имя занято: %1</source>
        <translation>kept, name taken: %1</translation>
    </message>
    <message>
        <source>останется по другой причине: %1</source>
        <translation>kept for other reasons: %1</translation>
    </message>
    <message>
        <source>не дойдёт очередь: %1</source>
        <translation>not reached: %1</translation>
    </message>
    <message>
        <source>Файлов: %1</source>
        <translation>Files: %1</translation>
    </message>
    <message>
        <source> — </source>
        <translation> — </translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>Имя сейчас</source>
        <translation>Current name</translation>
    </message>
    <message>
        <source>Новое имя</source>
        <translation>New name</translation>
    </message>
    <message>
        <source>Что будет</source>
        <translation>Outcome</translation>
    </message>
    <message>
        <source>Эта файловая система не сообщает запретов для отдельных файлов: исходы предсказаны по списку папки, её правам и пределу длины имён.</source>
        <translation>This file system does not tell what forbids moving a single file: the outcomes are foreseen from the folder&apos;s listing, its permissions and its name limit.</translation>
    </message>
</context>
<context>
    <name>ProgressWords</name>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Возврат прежних имён: %1 из %2</source>
        <translation>Restoring names: %1 of %2</translation>
    </message>
    <message>
        <source>Обработано файлов: %1 из %2</source>
        <translation>Files processed: %1 of %2</translation>
    </message>
</context>
<context>
    <name>RecipePanel</name>
    <message>
        <source>Шаги переименования:</source>
        <translation>Renaming steps:</translation>
    </message>
    <message>
        <source>Шаги переименования</source>
        <translation>Renaming steps</translation>
    </message>
    <message>
        <source>Alt+↑ и Alt+↓ передвигают шаг, Delete удаляет его</source>
        <translation>Alt+↑ and Alt+↓ move a step, Delete removes it</translation>
    </message>
    <message>
        <source>Выше</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Передвинуть шаг выше</source>
        <translation>Move the step up</translation>
    </message>
    <message>
        <source>Передвинуть шаг выше (Alt+↑)</source>
        <translation>Move the step up (Alt+↑)</translation>
    </message>
    <message>
        <source>Ниже</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Передвинуть шаг ниже</source>
        <translation>Move the step down</translation>
    </message>
    <message>
        <source>Передвинуть шаг ниже (Alt+↓)</source>
        <translation>Move the step down (Alt+↓)</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Удалить шаг</source>
        <translation>Remove the step</translation>
    </message>
    <message>
        <source>Удалить шаг (Delete)</source>
        <translation>Remove the step (Delete)</translation>
    </message>
    <message>
        <source>Новый шаг:</source>
        <translation>New step:</translation>
    </message>
    <message>
        <source>Вид нового шага</source>
        <translation>Kind of the new step</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Добавить шаг</source>
        <translation>Add the step</translation>
    </message>
    <message>
        <source>Рецепт:</source>
        <translation>Recipe:</translation>
    </message>
    <message>
        <source>Имя рецепта</source>
        <translation>Recipe name</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить рецепт</source>
        <translation>Save the recipe</translation>
    </message>
    <message>
        <source>Сохранить шаги с режимом главного окна под этим именем</source>
        <translation>Save the steps, with the main window&apos;s mode, under this name</translation>
    </message>
    <message>
        <source>Загрузить</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Загрузить рецепт</source>
        <translation>Load the recipe</translation>
    </message>
    <message>
        <source>Поставить шаги рецепта с этим именем в список</source>
        <translation>Put the steps of the recipe of this name into the list</translation>
    </message>
</context>
<context>
    <name>RefusalWords</name>
    <message>
        <source>ошибка ввода-вывода %1</source>
        <translation>input/output error %1</translation>
    </message>
    <message>
        <source>«%1» — %2</source>
        <translation>“%1” — %2</translation>
    </message>
    <message>
        <source>… и ещё %1</source>
        <translation>… and %1 more</translation>
    </message>
    <message>
        <source>имя «%1» уже занято</source>
        <translation>the name “%1” is already taken</translation>
    </message>
    <message>
        <source>так называется папка «%1»</source>
        <translation>a folder bears the name “%1”</translation>
    </message>
    <message>
        <source>файл стал бы скрытым: имя «%1» начинается с точки</source>
        <translation>the file would be hidden: the name “%1” begins with a dot</translation>
    </message>
    <message>
        <source>новое имя пустое</source>
        <translation>the new name is empty</translation>
    </message>
    <message>
        <source>имя «%1» недопустимо</source>
        <translation>no file system takes the name “%1”</translation>
    </message>
    <message>
        <source>имя слишком длинное для этой файловой системы</source>
        <translation>the name is too long for this file system</translation>
    </message>
    <message>
        <source>нет прав на изменение папки</source>
        <translation>no permission to change the folder</translation>
    </message>
    <message>
        <source>файл или папка защищены от изменений</source>
        <translation>the file or its folder is protected from changes</translation>
    </message>
    <message>
        <source>файловая система доступна только для чтения</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>файл не найден</source>
        <translation>the file is gone</translation>
    </message>
    <message>
        <source>файл занят</source>
        <translation>the file is in use</translation>
    </message>
    <message>
        <source>нет места на диске</source>
        <translation>no space left on the device</translation>
    </message>
    <message>
        <source>файловая система не может так переименовать файл</source>
        <translation>the file system cannot rename the file this way</translation>
    </message>
    <message>
        <source>в этом файле нет даты съёмки</source>
        <translation>no date taken in this file</translation>
    </message>
    <message>
        <source>не удалось прочесть время изменения файла</source>
        <translation>the file&apos;s modification time could not be read</translation>
    </message>
    <message>
        <source>регулярное выражение разбирало это имя слишком долго</source>
        <translation>the regular expression took too long on this name</translation>
    </message>
    <message>
        <source>нет прав на чтение папки</source>
        <translation>no permission to read the folder</translation>
    </message>
    <message>
        <source>папка не найдена</source>
        <translation>folder not found</translation>
    </message>
    <message>
        <source>Не удалось прочитать папку: %1.</source>
        <translation>Could not read the folder: %1.</translation>
    </message>
    <message>
        <source>Переименовано файлов: %1. Не переименовано: %2.</source>
        <translation>Files renamed: %1. Not renamed: %2.</translation>
    </message>
    <message>
        <source>Переименование остановлено: переименовано %1 из %2.</source>
        <translation>Renaming stopped: %1 of %2 files renamed.</translation>
    </message>
    <message>
        <source>Возвращено файлов: %1. Не возвращено: %2.</source>
        <translation>Names restored: %1. Not restored: %2.</translation>
    </message>
    <message>
        <source>Возврат имён остановлен: возвращено %1 из %2.</source>
        <translation>Undo stopped: %1 of %2 names restored.</translation>
    </message>
    <message>
        <source>Возврат имён остановлен: возвращено %1 из %2. Не возвращено: %3.</source>
        <translation>Undo stopped: %1 of %2 names restored. Not restored: %3.</translation>
    </message>
    <message>
        <source>Файл «%1» не переименован: %2.</source>
        <translation>The file “%1” was not renamed: %2.</translation>
    </message>
    <message>
        <source>Файл «%1» не переименован в «%2»: %3.</source>
        <translation>The file “%1” was not renamed to “%2”: %3.</translation>
    </message>
    <message>
        <source>на его месте другой файл</source>
        <translation>another file is in its place</translation>
    </message>
    <message>
        <source>это ссылка на папку, а папки не переименовываются</source>
        <translation>it is a link to a folder, which no batch renames</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Диск</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>Папки</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>Файлы папки</source>
        <translation>Files in the folder</translation>
    </message>
    <message>
        <source>Двойной клик по списку файлов откроет папку в Проводнике</source>
        <translation>Double-click the file list to open the folder in the file manager</translation>
    </message>
    <message>
        <source>Обновить список файлов</source>
        <translation>Refresh the file list</translation>
    </message>
    <message>
        <source>Нажмите, чтобы обновить список файлов</source>
        <translation>Click to refresh the file list</translation>
    </message>
    <message>
        <source>Отменить последнее переименование (Ctrl+Z)</source>
        <translation>Undo the last renaming (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Отменить переименование</source>
        <translation>Undo renaming</translation>
    </message>
    <message>
        <source>Предпросмотр новых имён (Ctrl+P)</source>
        <translation>Preview the new names (Ctrl+P)</translation>
    </message>
    <message>
        <source>Предпросмотр</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Новое имя выбранного файла</source>
        <translation>New name of the selected file</translation>
    </message>
    <message>
        <source>Переименовать выбранный файл</source>
        <translation>Rename the selected file</translation>
    </message>
    <message>
        <source>Нажмите, чтобы переименовать выбранный в списке файл</source>
        <translation>Click to rename the file selected in the list</translation>
    </message>
    <message>
        <source>Обработать только файлы с расширением:</source>
        <translation>Only process files with the extension:</translation>
    </message>
    <message>
        <source>Разработчик: Orrinvale</source>
        <translation>Developer: Orrinvale</translation>
    </message>
    <message>
        <source>Перейти на официальный сайт Orrinvale</source>
        <translation>Go to Orrinvale&apos;s official website</translation>
    </message>
    <message>
        <source>   Добавить Quillory в контекстное меню Проводника</source>
        <translation>   Add Quillory to the file manager&apos;s folder menu</translation>
    </message>
    <message>
        <source>   Не изменять расширение файла при переименовании</source>
        <translation>   Keep file extensions when renaming</translation>
    </message>
    <message>
        <source>   Учитывать регистр букв в режиме замены</source>
        <translation>   Match letter case when replacing</translation>
    </message>
    <message>
        <source>   Добавить номер в конце имени при совпадении имен</source>
        <translation>   Add a number to the name if it is taken</translation>
    </message>
    <message>
        <source> Выберите режим переименования файлов </source>
        <translation> Choose how to rename the files </translation>
    </message>
    <message>
        <source>Регистр букв</source>
        <translation>Letter case</translation>
    </message>
    <message>
        <source>Заглавная - первая буква только в первом слове</source>
        <translation>Capital - first letter of the first word only</translation>
    </message>
    <message>
        <source>Заглавная - Первая Буква В Каждом Слове</source>
        <translation>Capital - First Letter Of Every Word</translation>
    </message>
    <message>
        <source>ВСЕ БУКВЫ В ВЕРХНЕМ РЕГИСТРЕ</source>
        <translation>ALL LETTERS UPPER CASE</translation>
    </message>
    <message>
        <source>все буквы в нижнем регистре</source>
        <translation>all letters lower case</translation>
    </message>
    <message>
        <source>Удаление</source>
        <translation>Removal</translation>
    </message>
    <message>
        <source>Что удалить</source>
        <translation>What to remove</translation>
    </message>
    <message>
        <source>Удалить повторяющиеся пробелы</source>
        <translation>Remove repeated spaces</translation>
    </message>
    <message>
        <source>Удалить пробелы в начале и в конце заголовка</source>
        <translation>Remove spaces at the start and end of the name</translation>
    </message>
    <message>
        <source>Удалить цифры в начале заголовка</source>
        <translation>Remove digits at the start of the name</translation>
    </message>
    <message>
        <source>Удалить знаки препинания (по выбору)</source>
        <translation>Remove punctuation (your choice)</translation>
    </message>
    <message>
        <source>Выбрать</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>Замена</source>
        <translation>Replacement</translation>
    </message>
    <message>
        <source>Заменить текст</source>
        <translation>Replace text</translation>
    </message>
    <message>
        <source>на текст</source>
        <translation>with</translation>
    </message>
    <message>
        <source>Добавление</source>
        <translation>Addition</translation>
    </message>
    <message>
        <source>Куда добавить текст</source>
        <translation>Where to add the text</translation>
    </message>
    <message>
        <source>Добавить в начале</source>
        <translation>Add at the start</translation>
    </message>
    <message>
        <source>Добавить в конце</source>
        <translation>Add at the end</translation>
    </message>
    <message>
        <source>Добавить после символа № ...</source>
        <translation>Add after character No. ...</translation>
    </message>
    <message>
        <source>Номер символа, после которого добавить текст</source>
        <translation>Character number to add the text after</translation>
    </message>
    <message>
        <source>Добавляемый текст:</source>
        <translation>Text to add:</translation>
    </message>
    <message>
        <source>Сдвиг номеров</source>
        <translation>Number shift</translation>
    </message>
    <message>
        <source>Увеличить, начиная с числа...</source>
        <translation>Increase, starting from number...</translation>
    </message>
    <message>
        <source>Уменьшить, начиная с числа...</source>
        <translation>Decrease, starting from number...</translation>
    </message>
    <message>
        <source>Число, начиная с которого сдвигать номера</source>
        <translation>Smallest number to shift</translation>
    </message>
    <message>
        <source>Переименовать файлы</source>
        <translation>Rename files</translation>
    </message>
    <message>
        <source>Что на что заменить</source>
        <translation>What to replace with what</translation>
    </message>
    <message>
        <source>Что и куда добавить</source>
        <translation>What to add and where</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Выбор знаков препинания</source>
        <translation>Choose punctuation</translation>
    </message>
    <message>
        <source>Какие знаки удалять?</source>
        <translation>Marks to remove:</translation>
    </message>
    <message>
        <source>&quot; , &quot; (запятая)</source>
        <translation>&quot; , &quot; (comma)</translation>
    </message>
    <message>
        <source>&quot; . &quot; (точка)</source>
        <translation>&quot; . &quot; (full stop)</translation>
    </message>
    <message>
        <source>&quot; ; &quot; (точка с запятой)</source>
        <translation>&quot; ; &quot; (semicolon)</translation>
    </message>
    <message>
        <source>&quot; ! &quot; (восклицательный знак)</source>
        <translation>&quot; ! &quot; (exclamation mark)</translation>
    </message>
    <message>
        <source>&quot; - &quot; (дефис или тире)</source>
        <translation>&quot; - &quot; (hyphen or dash)</translation>
    </message>
    <message>
        <source>&quot; &apos; &quot; (одинарные кавычки)</source>
        <translation>&quot; &apos; &quot; (single quote)</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>quillory::FolderMenu</name>
    <message>
        <source>Запустить Quillory для этой папки</source>
        <translation>Open Quillory in this folder</translation>
    </message>
</context>
<context>
    <name>quillory::PreviewDialog</name>
    <message>
        <source>Предпросмотр не удался: %1</source>
        <translation>Preview failed: %1</translation>
    </message>
    <message>
        <source>Папку «%1» не удаётся прочитать: %2.</source>
        <translation>The folder “%1” cannot be read: %2.</translation>
    </message>
    <message>
        <source>новых файлов: %1</source>
        <translation>new files: %1</translation>
    </message>
    <message>
        <source>исчезло файлов: %1</source>
        <translation>files gone: %1</translation>
    </message>
    <message>
        <source>иначе переименуются: %1</source>
        <translation>renamed otherwise: %1</translation>
    </message>
    <message>
        <source>другой план переименования</source>
        <translation>another renaming plan</translation>
    </message>
    <message>
        <source>Папка изменилась: %1. Ничего не переименовано; проверьте новые имена и нажмите «Переименовать файлы» ещё раз.</source>
        <translation>The folder changed: %1. Nothing was renamed; check the new names and press “Rename files” again.</translation>
    </message>
    <message>
        <source>Новые имена не составлены: шаг рецепта нельзя выполнить.</source>
        <translation>No new names: a step of the recipe cannot run.</translation>
    </message>
    <message>
        <source>Новые имена не составлены: %1</source>
        <translation>No new names: %1</translation>
    </message>
</context>
<context>
    <name>quillory::RecipePanel</name>
    <message>
        <source>1. %1 (главное окно)</source>
        <translation>1. %1 (main window)</translation>
    </message>
    <message>
        <source>1. Режим не выбран (главное окно)</source>
        <translation>1. No mode chosen (main window)</translation>
    </message>
    <message>
        <source>Это режим главного окна: он меняется там.</source>
        <translation>This is the main window&apos;s mode: it is changed there.</translation>
    </message>
    <message>
        <source>В главном окне режим не выбран.</source>
        <translation>No mode is chosen in the main window.</translation>
    </message>
    <message>
        <source>Выберите из списка или введите число от %1 до %2</source>
        <translation>Choose from the list or type a number from %1 to %2</translation>
    </message>
    <message>
        <source>Шаг %1 «%2»: %3</source>
        <translation>Step %1 “%2”: %3</translation>
    </message>
    <message>
        <source>Имя рецепта не может быть пустым, содержать «/» или начинаться с точки.</source>
        <translation>A recipe name cannot be empty, hold “/” or begin with a dot.</translation>
    </message>
    <message>
        <source>Рецепт не сохранён: режим главного окна: %1</source>
        <translation>The recipe was not saved: the main window&apos;s mode: %1</translation>
    </message>
    <message>
        <source>Рецепт не сохранён: %1</source>
        <translation>The recipe was not saved: %1</translation>
    </message>
    <message>
        <source>Рецепт не сохранён: в нём нет ни одного шага.</source>
        <translation>The recipe was not saved: it has no step.</translation>
    </message>
    <message>
        <source>Рецепт «%1» уже есть. Заменить его?</source>
        <translation>A recipe “%1” exists already. Replace it?</translation>
    </message>
    <message>
        <source>Рецепт «%1» сохранён.</source>
        <translation>The recipe “%1” was saved.</translation>
    </message>
    <message>
        <source>Рецепт не загружен: %1</source>
        <translation>The recipe was not loaded: %1</translation>
    </message>
    <message>
        <source>Рецепт «%1» загружен; его первый шаг — режим главного окна.</source>
        <translation>The recipe “%1” was loaded; its first step is the main window&apos;s mode.</translation>
    </message>
    <message>
        <source>Рецепт «%1» загружен; его шаги идут после режима главного окна.</source>
        <translation>The recipe “%1” was loaded; its steps come after the main window&apos;s mode.</translation>
    </message>
</context>
<context>
    <name>quillory::TForm1</name>
    <message>
        <source>Необходимо запустить Quillory от имени администратора.</source>
        <translation>Quillory must be run as administrator.</translation>
    </message>
    <message>
        <source>Введены недопустимые символы: \ / : * ? &quot; &lt; &gt; |</source>
        <translation>These characters are not allowed: \ / : * ? &quot; &lt; &gt; |</translation>
    </message>
    <message>
        <source>Эта файловая система не умеет переименовывать файл, не заменяя другой, и не знает жёстких ссылок, поэтому каждое новое имя сначала занималось пустым файлом. Программа, которая в тот же миг заменила бы такой файл своим, потеряла бы его.</source>
        <translation>This file system can neither rename a file without replacing another nor make hard links, so each new name was first taken by an empty file. A program that replaced such a file with its own at that very instant would have lost it.</translation>
    </message>
    <message>
        <source>Чтение папки…</source>
        <translation>Reading the folder…</translation>
    </message>
    <message>
        <source>Список файлов</source>
        <translation>File list</translation>
    </message>
    <message>
        <source>Естественный порядок</source>
        <translation>Natural order</translation>
    </message>
    <message>
        <source>Quillory не меняет пункт контекстного меню для всех пользователей: эту копию программы может подменить не только root.</source>
        <translation>Quillory leaves the context menu entry of all users as it is: someone other than root could replace this copy of the program.</translation>
    </message>
    <message>
        <source>«%1» принадлежит не root.</source>
        <translation>“%1” does not belong to root.</translation>
    </message>
    <message>
        <source>В «%1» может писать не только root.</source>
        <translation>Users other than root can write to “%1”.</translation>
    </message>
    <message>
        <source>Не удалось проверить «%1».</source>
        <translation>“%1” could not be checked.</translation>
    </message>
    <message>
        <source>Установите программу в папку, которая принадлежит root и закрыта для записи остальным, например /usr/local/bin.</source>
        <translation>Install the program in a folder that belongs to root and that no one else can write to, such as /usr/local/bin.</translation>
    </message>
</context>
</TS>
