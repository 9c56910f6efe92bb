// Window layout files: read into entries, then laid out as the windows that read them do, a page
// of labels and a list of rows, opened, moved through, drawn and closed.

#include <cstdint>
#include <deque>
#include <string>

#include "FuzzSupport.h"
#include "engine/files/TextReader.h"
#include "interface/windows/AwakeWindow.h"
#include "interface/windows/ListWindow.h"

namespace {

class RowList : public interface::ListWindow {
 public:
  int OnSelect() override { return 1; }
  int OnCancel() override { return -1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  fuzz::WriteLoose(interface::AwakeWindow::kLayoutFile, fuzz::BytesOf(data, size));
  std::deque<engine::LayoutEntry> entries;
  engine::LoadLayoutTable(interface::AwakeWindow::kLayoutFile, entries);

  {
    interface::AwakeWindow page;
    fuzz::Check(page.layout.size() == entries.size(), "a page has the file's entries");
    page.Open(0);
    page.Draw();
    page.Close();
  }
  {
    RowList list;
    list.Open(std::string(interface::AwakeWindow::kLayoutFile));
    fuzz::Check(list.rows.size() == entries.size(), "a list has a row per entry");
    for (const int y : {-1, 1, 1, 0}) {
      fuzz::Press({.y = y});
      (void)list.Update();
      fuzz::Check(list.rows.empty()
                      ? list.cursor == 0
                      : list.cursor >= 0 && static_cast<size_t>(list.cursor) < list.rows.size(),
                  "the pointer stays on a row");
    }
    fuzz::Press({.decide = true});
    (void)list.Update();
    list.Draw();
    list.Close();
  }
  return 0;
}
