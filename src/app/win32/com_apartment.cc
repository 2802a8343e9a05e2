#include "app/win32/com_apartment.h"

#include <objbase.h>

// S_FALSE (the thread had COM already) is entered too and must be left as well.
ComApartment::ComApartment()
    : entered_(
          SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}

ComApartment::~ComApartment() {
  if (entered_) CoUninitialize();
}
