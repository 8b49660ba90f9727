/*
 * Assembles the updater app before the first frame. Fonts and theme are set first, and a download
 * client that cannot be built ends the program through fatal. The product table and self-update
 * record are created once and shared by the UpdaterApp, through its handles, and by the
 * BackgroundTaskStarter, through its context. Three embedded images go through the shell's texture
 * loader.
 */
#include "app/create_app.hpp"

#include "app/panic.hpp"
#include "app/periodic_redetection.hpp"
#include "assets/embedded_assets.hpp"
#include "pipeline/download_server.hpp"
#include "platform/platform.hpp"
#include "ui/fonts.hpp"
#include "ui/layout.hpp"

namespace kavro {

std::unique_ptr<UpdaterApp> create_app(const ShellServices& shell,
                                       std::optional<std::string> cjk_font_bytes) {
  install_fonts(cjk_font_bytes);
  apply_theme();

  Result<SharedHttpClient> client = build_download_client();
  if (!client) fatal(client.error().text());

  SharedProductTable products = make_product_table();
  auto self_update = std::make_shared<SelfUpdateRecord>();
  self_update->state = SelfUpdateChecking{};

  TaskContext context{*client, download_base_url(), shell.gui, products, self_update, platform::temp_dir};
  auto tasks = std::make_shared<BackgroundTaskStarter>(context);

  UpdaterApp::Handles handles;
  handles.photo_texture = shell.load_texture("orvane", embedded_product_photo());
  handles.banner_texture = shell.load_texture("quorvi", embedded_company_follow());
  handles.follow_code_texture = shell.load_texture("zuv", embedded_author_follow());
  handles.gui = shell.gui;
  handles.products = products;
  handles.self_update = self_update;
  handles.tasks = tasks;
  auto app = std::make_unique<UpdaterApp>(std::move(handles));

  // Background work starts only after the app exists: one version check per product index, then
  // periodic re-detection, then the self-update check.
  for (std::size_t index = 0; index < kProductCount; ++index) tasks->start_version_check(index);
  start_periodic_redetection(products, shell.gui);
  tasks->start_self_update_check();
  return app;
}

}  // namespace kavro
