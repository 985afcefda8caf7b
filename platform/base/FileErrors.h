// SPDX-License-Identifier: GPL-3.0-or-later
// File errors are exceptions; the window's dispatch point shows their message.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Gives file failures one base type and a derived type for each of opening, creating, reading and
// writing, whose message is built from the path alone. A handler can catch them together through
// EFileError, or one kind at a time.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EFOpenError : public EFileError {
public:
    explicit EFOpenError(const std::string& path) : EFileError("Cannot open file " + path) {}
};

// A file larger than its reader takes.
class EFTooLargeError : public EFOpenError {
public:
    using EFOpenError::EFOpenError;
};

class EFCreateError : public EFileError {
public:
    explicit EFCreateError(const std::string& path) : EFileError("Cannot create file " + path) {}
};

// The name a new file was to take is taken already, by whatever stands there.
class EFExistsError : public EFCreateError {
public:
    using EFCreateError::EFCreateError;
};

class EReadError : public EFileError {
public:
    explicit EReadError(const std::string& path) : EFileError("Read error on file " + path) {}
};

class EWriteError : public EFileError {
public:
    explicit EWriteError(const std::string& path) : EFileError("Write error on file " + path) {}

protected:
    EWriteError(const std::string& path, const std::string& more)
        : EFileError("Write error on file " + path + more) {}
};

// A save in place failed and its old content could not be put back either: the file is torn,
// and the backup, kept, holds the old content (the next reading of the file tries again).
class ERollBackError : public EWriteError {
public:
    ERollBackError(const std::string& path, const std::string& backup)
        : EWriteError(path, "\rIts old content is kept in " + backup) {}
};

} // namespace platform
