// A small file system mounted for one test: a tmpfs that fills up, or one that cannot be
// written at all, real failures even for root.
#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

// Gives the process mounts of its own, so that a mount a test makes is never seen by the
// rest of the machine and goes with the process whatever happens to it.
inline void UsePrivateMounts() {
    static const bool done = ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    (void)done; // without it the mounts are still removed by their owners below
}

// A tmpfs of a fixed size, and of at most `files` files and folders when that is given,
// mounted on a new folder for the life of the object.
struct SmallDisk {
    SmallDisk(const std::string& folder, std::size_t bytes, std::size_t files = 0) : path(folder) {
        UsePrivateMounts();
        std::filesystem::create_directories(path);
        std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (files != 0) options += ",nr_inodes=" + std::to_string(files);
        if (::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0)
            mounted = true;
        else
            error = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted) ::umount2(path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // From now on nothing on it can be written, deleted or renamed, not even by root.
    bool MakeReadOnly() {
        return ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    std::string path;
    bool mounted = false;
    std::string error;
};
