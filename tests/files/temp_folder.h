#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A real folder under $TMPDIR (or /tmp), removed again at the end. It also puts back the process's
// current folder, which the code under test changes.
class TempFolder
{
public:
    TempFolder() : m_savedFolder(std::filesystem::current_path())
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillory-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        // The system spells the current folder with links resolved: so do we.
        m_path = std::filesystem::canonical(pattern).string();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_savedFolder, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    /// The path of something inside the folder.
    std::string operator/(std::string_view relative) const
    {
        return relative.empty() ? m_path : m_path + "/" + std::string(relative);
    }

    void MakeFolder(std::string_view relative) const
    {
        std::filesystem::create_directories(*this / relative);
    }
    void MakeFile(std::string_view relative, std::string_view contents = "") const
    {
        std::ofstream file(*this / relative, std::ios::binary);
        file << contents;
        if (!file)
            throw std::runtime_error("cannot write " + (*this / relative));
    }
    void MakeLink(const std::string& target, std::string_view relative) const
    {
        std::filesystem::create_symlink(target, *this / relative);
    }

    /// A file whose content is its own name (unless given), so a lost or replaced file shows.
    void AddFile(const std::string& name, const std::string& contents = {}) const
    {
        MakeFile(name, contents.empty() ? name : contents);
    }
    void AddFiles(const std::vector<std::string>& names) const
    {
        for (const std::string& name : names)
            AddFile(name);
    }

    /// Every entry of the folder with its content ("<folder>" for folders, "-> target" for links).
    std::map<std::string, std::string> Contents() const
    {
        std::map<std::string, std::string> contents;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_path, error)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_symlink())
                contents[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
            else if (entry.is_directory())
                contents[name] = "<folder>";
            else
                contents[name] = ReadWholeFile(entry.path().string());
        }
        return contents;
    }
    /// The names in the folder, in byte order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& [name, contents] : Contents())
            names.push_back(name);
        return names;
    }
    /// The contents of all entries: what must survive every batch unchanged.
    std::multiset<std::string> ContentSet() const
    {
        std::multiset<std::string> set;
        for (const auto& [name, contents] : Contents())
            set.insert(contents);
        return set;
    }

private:
    std::filesystem::path m_savedFolder;
    std::string m_path;
};

inline std::string ProcessFolder()
{
    return std::filesystem::current_path().string();
}

// Sets an environment variable for one scope (unsets it for a null value) and puts the old value
// back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};
