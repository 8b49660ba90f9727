/*
 * Supplies the built-in bilingual legal notice and contact details for the About strip, and picks
 * which half of each text pair is shown.
 */
#include "ui/contact_details.hpp"

#include "app/language.hpp"

namespace kavro {

// pick_text makes the choice, so the shown half follows the language it selects when this is
// called.
const char* TextPair::shown() const { return pick_text(chinese, english); }

const ContactDetails& contact_details() {
  // This is a function-local static constexpr object whose pointers refer to string literals, so
  // the returned reference and every pointer in it stay valid for the whole program.
  static constexpr ContactDetails kDetails{
      {"Orvane AI Studio "
       "系列软件的著作权及相关知识产权归奎维电气所有。客户取得授权后，可在授权范围内安装和使用本软件；"
       "未经书面许可，不得复制、修改、出租、转售或用于其他商业用途。",
       "Orvane AI Studio and its companion software are the property of Quorvi Electric, which holds the "
       "copyright and all related rights. Licensed customers may install and use the software within the "
       "scope "
       "of their licence; copying, modifying, renting or reselling it without written permission is not "
       "permitted."},
      {"陈先生", "Mr. Chen"},
      "+86 571 8658 2316",
      "support@quorvi.example",
      "https://www.quorvi.example",
      {"浙江省杭州市滨江区江虹路 768 号 3 幢 5 楼",
       "5F, Building 3, No. 768 Jianghong Road, Binjiang District, Hangzhou, Zhejiang, China"},
  };
  return kDetails;
}

}  // namespace kavro
