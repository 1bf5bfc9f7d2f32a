// The error the simulation core raises: a Czech, user-facing message (UTF-8).
#pragma once

#include <stdexcept>
#include <string>

class EZymError : public std::runtime_error {
public:
    explicit EZymError(const std::string& message) : std::runtime_error(message) {}
};
