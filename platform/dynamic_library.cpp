#include "platform/dynamic_library.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/runtime_error.h"

namespace platform {
namespace {

#if __SIZEOF_POINTER__ == 8
using ElfHeader = Elf64_Ehdr;
using ProgramHeader = Elf64_Phdr;
constexpr unsigned char kNativeClass = ELFCLASS64;
#else
using ElfHeader = Elf32_Ehdr;
using ProgramHeader = Elf32_Phdr;
constexpr unsigned char kNativeClass = ELFCLASS32;
#endif

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kNativeData = ELFDATA2LSB;
#else
constexpr unsigned char kNativeData = ELFDATA2MSB;
#endif

bool read_at(int fd, void* out, std::size_t size, std::uint64_t offset) {
  auto* bytes = static_cast<char*>(out);
  while (size > 0) {
    const ssize_t got = pread(fd, bytes, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

// Why the file at `path` cannot be handed to the loader, or nothing when it
// can.  The loader maps each segment over the file as the program headers
// describe it; a segment that reaches past the end of the file is mapped all
// the same and kills the process with SIGBUS at its first touch.  So the
// headers must be whole and every segment must lie inside the file.
std::optional<std::string> why_not_loadable(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::string(std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::string(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return std::string("not a regular file");
  const auto size = static_cast<std::uint64_t>(st.st_size);

  ElfHeader header{};
  if (size < sizeof header || !read_at(fd, &header, sizeof header, 0) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    return std::string("not a shared library");
  }
  if (header.e_ident[EI_CLASS] != kNativeClass || header.e_ident[EI_DATA] != kNativeData) {
    return std::string("a shared library for another kind of machine");
  }
  if (header.e_type != ET_DYN) return std::string("not a shared library");
  if (header.e_phentsize != sizeof(ProgramHeader) || header.e_phnum == 0 || header.e_phnum == PN_XNUM) {
    return std::string("damaged shared library: bad program header table");
  }
  const std::uint64_t table_size = std::uint64_t{header.e_phnum} * sizeof(ProgramHeader);
  if (header.e_phoff > size || table_size > size - header.e_phoff) {
    return "damaged shared library: its program header table ends past the end of the file (" +
           std::to_string(size) + " bytes)";
  }
  std::vector<ProgramHeader> segments(header.e_phnum);
  if (!read_at(fd, segments.data(), table_size, header.e_phoff)) {
    return std::string("damaged shared library: its program header table cannot be read");
  }
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const auto& s = segments[i];
    if (s.p_filesz == 0) continue;
    if (s.p_offset > size || s.p_filesz > size - s.p_offset) {
      return "damaged or truncated shared library: segment " + std::to_string(i) + " ends at byte " +
             std::to_string(std::uint64_t{s.p_offset} + s.p_filesz) + " but the file has " +
             std::to_string(size) + " bytes";
    }
  }
  return std::nullopt;
}

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The file the loader would open for a bare library name asked for by this
// module: the folders of its search list (LD_LIBRARY_PATH, its RUNPATH with
// $ORIGIN resolved, the system folders), in order.  Nothing when the name is
// in none of them (the loader's cache may still know it).
std::optional<std::string> search(const std::string& name) {
  Dl_info info{};
  static const int anchor = 0;
  if (dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr) return std::nullopt;
  // The main program is named "" by some loaders; a null name opens it.
  void* self = dlopen(info.dli_fname[0] != '\0' ? info.dli_fname : nullptr, RTLD_LAZY | RTLD_NOLOAD);
  if (self == nullptr) self = dlopen(nullptr, RTLD_LAZY);
  if (self == nullptr) return std::nullopt;
  struct Closer {
    void* handle;
    ~Closer() { dlclose(handle); }
  } closer{self};
  Dl_serinfo size{};
  if (dlinfo(self, RTLD_DI_SERINFOSIZE, &size) != 0) return std::nullopt;
  std::vector<unsigned char> buffer(size.dls_size);
  auto* list = reinterpret_cast<Dl_serinfo*>(buffer.data());
  std::memcpy(list, &size, sizeof size);
  if (dlinfo(self, RTLD_DI_SERINFO, list) != 0) return std::nullopt;
  for (unsigned i = 0; i < list->dls_cnt; ++i) {
    std::string folder = list->dls_serpath[i].dls_name;
    if (folder.empty()) folder = ".";
    if (folder.back() != '/') folder += '/';
    if (exists(folder + name)) return folder + name;
  }
  return std::nullopt;
}

}  // namespace

DynamicLibrary::DynamicLibrary(std::string file_name) : file_name_(std::move(file_name)) {}

DynamicLibrary::~DynamicLibrary() { close(); }

void DynamicLibrary::close() {
  entries_.clear();
  if (handle_ != nullptr) {
    dlclose(handle_);
    handle_ = nullptr;
  }
}

void DynamicLibrary::open() {
  const auto not_found = [&](const std::string& why) {
    throw RuntimeError(kErrFileNotFound, "DynamicLibrary", "File not found: " + file_name_ + " (" + why + ")");
  };
  // A library already in the process is not mapped again.
  handle_ = dlopen(file_name_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (handle_ != nullptr) return;
  // Otherwise the file is checked before the loader maps it, and the file
  // checked is the one loaded.
  std::string path = file_name_;
  if (file_name_.find('/') == std::string::npos) {
    if (auto found = search(file_name_)) path = std::move(*found);
  }
  if (path.find('/') != std::string::npos) {
    if (auto why = why_not_loadable(path)) not_found(path + ": " + *why);
  }
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    if (why != nullptr) not_found(why);
    throw RuntimeError(kErrFileNotFound, "DynamicLibrary", "File not found: " + file_name_);
  }
}

void* DynamicLibrary::address_of(const std::string& name) {
  if (const auto it = entries_.find(name); it != entries_.end()) return it->second;
  if (handle_ == nullptr) open();
  dlerror();
  void* address = dlsym(handle_, name.c_str());
  if (address == nullptr) {
    throw RuntimeError(kErrEntryPointNotFound, "DynamicLibrary",
                       "Can't find DLL entry point " + name + " in " + file_name_);
  }
  entries_.emplace(name, address);
  return address;
}

}  // namespace platform
