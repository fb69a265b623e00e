#pragma once

#include <objbase.h>

// COM on the calling thread for as long as it lives: a worker thread of the cycle has none of its own,
// and a thread that has one already (the user-interface thread, as Qt set it up) keeps it as it is.
class ComApartment
{
public:
    ComApartment() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment()
    {
        if (SUCCEEDED(m_result)) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT m_result;
};
