#include "cli/rename_command.h"
#include "settings/punctuation_setting.h"
#include "settings/registry.h"
#include "settings/system_key_stores.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    // The set chosen in the window applies when --punctuation is not given.
    const auto storedPunctuation = [] {
        quillory::SystemKeyStores stores;
        quillory::Registry registry(stores);
        return quillory::LoadPunctuationSet(registry);
    };
    return quillory::RunRenameCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                                      storedPunctuation);
}
