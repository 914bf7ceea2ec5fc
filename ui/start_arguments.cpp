#include "ui/start_arguments.h"

#include "quillory_version.h"

namespace quillory {

namespace {

constexpr const char* HelpText = R"HELP(Usage: quillory [FOLDER]
       quillory -- FOLDER

Opens the Quillory window on FOLDER: a file's path opens its folder, and without FOLDER the
working folder opens. A folder whose name begins with "-" is given after "--", or as a path
such as ./-name. Only the first argument counts.

  -h, --help    print this text and exit
  --version     print the version and exit

quillory-rename runs a batch without the window: see quillory-rename --help.
)HELP";

} // namespace

StartRequest ReadStartArguments(const std::vector<std::string>& arguments)
{
    StartRequest request;
    if (arguments.empty())
        return request;
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h") {
        request.action = StartRequest::Action::PrintHelp;
    } else if (first == "--version") {
        request.action = StartRequest::Action::PrintVersion;
    } else if (first == "--remove-folder-menu") {
        request.action = StartRequest::Action::RemoveFolderMenu;
    } else if (first == "--") {
        request.folder = arguments.size() > 1 ? arguments[1] : "";
    } else if (first.size() > 1 && first.front() == '-') {
        request.action = StartRequest::Action::Refuse;
        request.message = "unknown option '" + first + "'";
    } else {
        request.folder = first;
    }
    return request;
}

int AnswerOnTerminal(const StartRequest& request, std::ostream& out, std::ostream& err)
{
    switch (request.action) {
    case StartRequest::Action::PrintHelp:
        out << HelpText;
        return out.flush() ? 0 : 1;
    case StartRequest::Action::PrintVersion:
        out << "quillory " QUILLORY_VERSION "\n";
        return out.flush() ? 0 : 1;
    case StartRequest::Action::Refuse:
        err << "quillory: " << request.message << "\nTry 'quillory --help'.\n";
        return 2;
    case StartRequest::Action::OpenWindow:
    case StartRequest::Action::RemoveFolderMenu:
        break;
    }
    return -1;
}

} // namespace quillory
