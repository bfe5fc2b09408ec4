#pragma once
// Polls a condition every pollMs until it holds or timeoutMs has passed; whether it held.
#include <functional>

bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs = 10);
