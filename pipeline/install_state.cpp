/*
 * Maps each install stage to its label in the display language, letting pick_text choose between
 * the Chinese and the English text.
 */
#include "pipeline/install_state.hpp"

#include "app/language.hpp"

namespace kavro {

const char* stage_label(InstallStage stage) {
  switch (stage) {
    case InstallStage::Preparing:
      return pick_text("准备中", "Preparing");
    case InstallStage::Downloading:
      return pick_text("下载中", "Downloading");
    case InstallStage::Verifying:
      return pick_text("校验中", "Verifying");
    case InstallStage::Assembling:
      return pick_text("合并中", "Assembling");
    case InstallStage::Installing:
      return pick_text("启动安装", "Installing");
    case InstallStage::Done:
      return pick_text("完成", "Done");
  }
  // Reached only for a value outside the listed stages, which then gets an empty label instead of
  // falling off the end.
  return "";
}

}  // namespace kavro
