#pragma once

#include "settings/key_store.h"
#include "settings/store_file.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

struct FolderEntry;
struct LocalizedText;
using MenuTextTranslator = std::function<std::vector<LocalizedText>(std::string_view text)>;

/// The classes-root keys of the folder context-menu entry, kept as the file managers' own files for
/// extra context-menu commands under a system data folder (normally /usr/local/share):
/// - file-manager/actions/quillory-folder.desktop, FileManager-Actions (PCManFM-Qt, Caja, ...): the
///   primary file;
/// - kio/servicemenus/quillory-folder.desktop, Dolphin on KDE 6;
/// - kservices5/ServiceMenus/quillory-folder.desktop, Dolphin on KDE 5;
/// - nemo/actions/quillory-folder.nemo_action, Nemo;
/// - Thunar/sendto/quillory-folder.desktop, Thunar's "Send To" submenu;
/// - nautilus-python/extensions/quillory-folder.py, Nautilus where nautilus-python is installed.
/// The primary file stands for the keys: its Name is the default value of "Directory\shell\Quillory",
/// and its profile's Exec is the default value of "Directory\shell\Quillory\command", the command
/// line. The other files follow it: while the primary file holds a whole entry whose command is the
/// one the program writes, they offer the same text and command in their own syntax; otherwise they
/// are removed. Each file names the entry in English, in the program's own language and in every
/// language of the translator's catalogues (see MenuNameVariants); the menu text read back is the
/// program's own. Other keys and named values do not exist here; a value that is not UTF-8 cannot
/// be written.
///
/// A whole entry is written with the other files first and the primary file last, each replaced
/// atomically, and deleted with the primary file first, so an interrupted change never leaves a set
/// that the start-up check takes for whole and current. Full access: the primary file and its
/// folder are writable, or, to create it, its folder (created when missing) is. A file in the place
/// of one of the others that is not of its format is someone else's: it is never replaced (a change
/// raises KeyStoreError naming it) nor removed.
class FolderMenuStore : public KeyStore
{
public:
    static constexpr const char* kPrimaryFile = "file-manager/actions/quillory-folder.desktop";
    /// The folder handler that earlier versions wrote: an application for inode/directory.
    static constexpr const char* kOldFolderHandler = "applications/quillory-folder.desktop";

    explicit FolderMenuStore(std::filesystem::path dataFolder);

    std::filesystem::path PrimaryFile() const { return m_dataFolder / kPrimaryFile; }
    /// Called with each file of a change, the primary file last, after its new contents are on disk
    /// and before they replace it; returning false abandons the change there (see BeforeReplaceHook).
    using ReplaceHook = std::function<bool(const std::filesystem::path& file)>;
    void SetBeforeReplaceHook(ReplaceHook hook) { m_beforeReplace = std::move(hook); }
    /// Where the translations of the menu text come from; without one the files hold the text alone.
    void SetMenuTextTranslator(MenuTextTranslator translator);

    bool OpenKey(const std::string& path, bool create) override;
    std::optional<StoredValue> ReadValue(const std::string& path, const std::string& name) override;
    bool WriteString(const std::string& path, const std::string& name, const std::string& value) override;
    bool DeleteKey(const std::string& path) override;

    /// Deletes the folder handler that an earlier version wrote (kOldFolderHandler), when the file is
    /// exactly as that version wrote it, and refreshes the folder's MIME cache where one exists. A
    /// file that differs in any byte is someone else's and stays. Failures are silent.
    void RemoveOldFolderHandler() const;

    /// Takes away what the program left in the data folder: each file of the entry that is exactly
    /// as the program writes it (as this version writes it with the translator's texts, or as
    /// earlier versions wrote it with the text alone) for the menu text `menuText` or the one the
    /// primary file holds, and for `programPath` or a program that no longer exists; then the old
    /// folder handler (RemoveOldFolderHandler) and the folders of these files left empty. A file
    /// that differs in any byte, or that starts another program that exists, stays. Returns the
    /// files removed; failures are silent.
    std::vector<std::filesystem::path> RemoveOwnFiles(std::string_view menuText,
                                                      const std::filesystem::path& programPath) const;

private:
    std::vector<LocalizedText> Translations(std::string_view text) const;
    bool Save(const FolderEntry& entry) const;
    bool Replace(const std::filesystem::path& file, const std::string& contents) const;
    void RemoveFollowers() const;

    std::filesystem::path m_dataFolder;
    ReplaceHook m_beforeReplace;
    MenuTextTranslator m_translator;
};

} // namespace quillory
