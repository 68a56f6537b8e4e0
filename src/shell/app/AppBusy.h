// CAppBusy: the application's busy flag, raised while an operation works on the open data file
// outside any dialog (an import or export). While it is up the reminder timer does not act, and
// requests to open another file or to lend the file away are refused, so nothing closes the file
// under the operation.
#pragma once

class CAppBusy
{
  public:
    static bool IsBusy() { return s_count > 0; }

    // Raises the flag for its own lifetime; holds nest.
    class Hold
    {
      public:
        Hold() { ++s_count; }
        ~Hold() { --s_count; }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
    };

  private:
    static inline int s_count = 0;
};
