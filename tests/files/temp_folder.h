#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

// A real folder under /tmp, removed with everything in it when the test ends.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = "/tmp/quillory-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempFolder()
    {
        const std::string command = "chmod -R u+rwx '" + m_path + "' 2>/dev/null; rm -rf '" + m_path + "'";
        [[maybe_unused]] const int status = std::system(command.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    // Each file gets its own name as content, so a lost or replaced file shows.
    void AddFile(const std::string& name, const std::string& content = {}) const
    {
        std::ofstream(*this / name, std::ios::binary) << (content.empty() ? name : content);
    }
    void AddFiles(const std::vector<std::string>& names) const
    {
        for (const std::string& name : names)
            AddFile(name);
    }
    void AddFolder(const std::string& name) const { mkdir((*this / name).c_str(), 0755); }

    // Every entry of the folder with its content ("<folder>" for sub-folders, "-> target" for links).
    std::map<std::string, std::string> Contents() const
    {
        std::map<std::string, std::string> contents;
        DIR* folder = opendir(m_path.c_str());
        if (folder == nullptr)
            return contents;
        while (const dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat info {};
            lstat((*this / name).c_str(), &info);
            if (S_ISDIR(info.st_mode)) {
                contents[name] = "<folder>";
            } else if (S_ISLNK(info.st_mode)) {
                char target[4096] = {};
                const ssize_t length = readlink((*this / name).c_str(), target, sizeof target - 1);
                contents[name] = "-> " + std::string(target, length > 0 ? size_t(length) : 0);
            } else {
                std::ifstream file(*this / name, std::ios::binary);
                contents[name] = std::string(std::istreambuf_iterator<char>(file), {});
            }
        }
        closedir(folder);
        return contents;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& [name, content] : Contents())
            names.push_back(name);
        return names;
    }

    // The multiset of contents: what must survive every batch unchanged.
    std::multiset<std::string> ContentSet() const
    {
        std::multiset<std::string> set;
        for (const auto& [name, content] : Contents())
            set.insert(content);
        return set;
    }

private:
    std::string m_path;
};
