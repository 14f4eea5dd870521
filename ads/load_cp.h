#pragma once
// One promotion card: the picture of entry CpID of the promotion list, opening its store
// link when tapped. An entry the list has not filled yet is fetched by the card itself,
// into the list, so a later card of the same entry finds it there. A CpID beyond the list
// leaves the card hidden and doing nothing. An opened link is reported to the world's
// analytics, as every game event is.
#include "platform/runtime/ui.h"
#include "platform/web/web_client.h"

namespace tolvan {

struct Links;

class LoadCp : public Component {
 public:
  int CpID = 0;
  Ref<Image> YourRawImage;  // its object carries the card's button and a first child shown with the picture

  void Start() override;
  void OnDestroy() override;
  void OpenLink();

 private:
  Links* entry();
  void ShowPicture();

  WebRequest picture_, link_;
};

}  // namespace tolvan
