#include "files/file_system.h"
#include "files/volumes.h"
#include "settings/system_key_stores.h"
#include "ui/application_setup.h"
#include "ui/services.h"
#include "ui/unit1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    quillory::SetUpApplication();

    quillory::LinuxFileSystem fileSystem;
    quillory::LinuxVolumeSource volumes;
    quillory::QtDesktopShell shell;
    quillory::QtDialogBoxes boxes;
    quillory::SystemKeyStores keyStores;
    quillory::SystemAdminCheck admin;
    quillory::SystemProgramLocation program;
    quillory::Services services{fileSystem, volumes, shell, boxes, keyStores, admin, program};

    // Only the first argument is used: the folder to open.
    const std::string startArgument = argc > 1 ? argv[1] : "";
    quillory::TForm1 form1(services, startArgument);
    form1.show();
    return QApplication::exec();
}
