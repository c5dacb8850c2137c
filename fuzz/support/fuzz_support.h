#pragma once

// Starts wx's base and image handlers once, for targets that decode PNG data.
void EnsureWxReady();
