#include "files/file_system.h"
#include "files/volumes.h"
#include "settings/system_key_stores.h"
#include "ui/application_setup.h"
#include "ui/folder_menu_texts.h"
#include "ui/interface_language.h"
#include "ui/services.h"
#include "ui/start_arguments.h"
#include "ui/unit1.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv)
{
    // --help, --version and the package's removal of the folder menu are answered before Qt
    // starts, so that they need no display.
    const quillory::StartRequest early = quillory::ReadStartArguments({argv + 1, argv + argc});
    if (early.action == quillory::StartRequest::Action::RemoveFolderMenu)
        return quillory::RemoveFolderMenu(std::cout, std::cerr);
    if (early.action == quillory::StartRequest::Action::PrintHelp ||
        early.action == quillory::StartRequest::Action::PrintVersion)
        return quillory::AnswerOnTerminal(early, std::cout, std::cerr);

    // Qt takes its own options (-platform, -style, ...) out of the arguments; the rest are ours.
    QApplication application(argc, argv);
    const quillory::StartRequest request = quillory::ReadStartArguments({argv + 1, argv + argc});
    if (const int status = quillory::AnswerOnTerminal(request, std::cout, std::cerr); status >= 0)
        return status;
    quillory::SetUpApplication();
    quillory::InstallInterfaceTranslation();

    quillory::LinuxFileSystem fileSystem;
    quillory::LinuxVolumeSource volumes;
    quillory::QtDesktopShell shell;
    quillory::QtDialogBoxes boxes;
    quillory::SystemKeyStores keyStores;
    keyStores.ClassesRoot().SetMenuTextTranslator(quillory::FolderMenuTextTranslator());
    quillory::SystemAdminCheck admin;
    quillory::SystemProgramLocation program;
    quillory::Services services{fileSystem, volumes, shell, boxes, keyStores, admin, program};

    quillory::TForm1 form1(services, request.folder);
    form1.show();
    return QApplication::exec();
}
