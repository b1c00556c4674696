# Unity builds: with -DCMAKE_UNITY_BUILD=ON (CI's trees, scripts/test) each
# target's sources are compiled eight to a file, so the headers they share
# are read, and the inline and template code they use is instantiated and
# compiled, once per eight sources instead of once per source. What is
# compiled, its options and its sanitizers stay as they are. A tree of a
# developer's own compiles each source alone unless it asks for the same.
#
# The sources of one file are one translation unit: what one of them
# declares at file scope (in an unnamed namespace, static, a macro, the
# names of a namespace it opens with `using namespace`) the ones after it
# see too. Where another source of the target uses such a name unqualified,
# the two would clash (a redefinition, an ambiguity) or, worse, one's call
# could quietly go to the other's function, which hides or outbids the one
# meant. Each source below shares such a name with another source of its
# target and is compiled apart (SKIP_UNITY_BUILD_INCLUSION); no two of the
# other sources of a target do. The list is kept by scripts/unity-apart:
# scripts/test runs `scripts/unity-apart --check <tree>` on each tree before
# building it, which names every clash left (and a listed source that is
# gone) and fails; `scripts/unity-apart --update` rewrites the list so that
# none is left. Or give the shared helper a name of its own.
set(ZJ_UNITY_APART
  CAKit/drawing/CAApplication.cpp CAKit/drawing/CAFTFontCache.cpp CAKit/drawing/CAImageView.cpp
  CAKit/drawing/CATouchController.cpp CAKit/drawing/CCEGLViewProtocol.cpp
  CAKit/math/kmMatrixStack.cpp
  CAKit/platform/linux/CAAddressBookHost.cpp CAKit/platform/linux/CABluetoothHost.cpp
  CAKit/platform/linux/CAWebEngine.cpp
  CAKit/support/CCFileUtilsLinux.cpp
  CAKit/widgets/CAButton.cpp CAKit/widgets/CADatePickerView.cpp CAKit/widgets/CANavigationBar.cpp
  CAKit/widgets/CAPageView.cpp CAKit/widgets/CAPickerView.cpp CAKit/widgets/CAScrollView.cpp
  CAKit/widgets/CATabBar.cpp CAKit/widgets/CATabBarController.cpp CAKit/widgets/CATableView.cpp
  CAKit/widgets/CATextArrowView.cpp CAKit/widgets/CATextResponder.cpp CAKit/widgets/CATextSelViewEx.cpp
  CAKit/widgets/CATextSelectView.cpp CAKit/widgets/CATextToolBarView.cpp CAKit/widgets/CATextView.cpp
  app/account/ZJChangePWViewController.cpp app/account/ZJDataPickerView.cpp app/account/ZJFindPWViewController.cpp
  app/account/ZJLoginViewController.cpp app/account/ZJNewPWViewController.cpp app/account/ZJSignInViewController.cpp
  app/cart/ZJCashierDeskViewController.cpp app/cart/ZJShoppingCartViewController.cpp
  app/goods/ZJCommentDetailCell.cpp app/goods/ZJGoodsDetailViewController.cpp
  app/home/ZJCateTableViewCell.cpp app/home/ZJFilterCell.cpp app/home/ZJFilterConditionCell.cpp
  app/home/ZJFilterConditionViewController.cpp app/home/ZJHomeViewController.cpp
  app/home/ZJSearchFilterViewController.cpp
  app/mine/ZJAddressManagerViewController.cpp app/mine/ZJChoiceAddressViewController.cpp
  app/mine/ZJMineViewController.cpp app/mine/ZJMoreViewController.cpp app/mine/ZJMyAssetViewController.cpp
  app/mine/ZJMyAttentionGoodsListViewController.cpp app/mine/ZJMyRedpacketViewController.cpp
  app/mine/ZJPointsDetailCell.cpp
  app/order/ZJMyOrderDetailViewController.cpp app/order/ZJSubmitOrderSuccessViewController.cpp
  app/sales/ZJMyRecommendViewController.cpp app/sales/ZJMySalesHistoryListViewController.cpp
  app/sales/ZJMySalesOrderListViewController.cpp app/sales/ZJMySalesViewController.cpp
  app/sales/ZJSalesExchangeCashViewController.cpp app/sales/ZJSalesExchangeJFViewController.cpp
  app/sales/ZJSalesHistoryCell.cpp
  app/shell/platform/WXApiManager.cpp app/shell/platform/WechatPayTool.cpp app/shell/platform/ZJAlipayClient.cpp
  app/shell/platform/ZJPayResultReporter.cpp app/shell/platform/ZJWechatClient.cpp
  app/shell/widgets/ZJAlertPopup.cpp app/shell/widgets/ZJDialogTableViewCell.cpp app/shell/widgets/ZJNavigationBar.cpp
  app/shell/widgets/ZJSessionWebViewController.cpp app/shell/widgets/ZJToastView.cpp
  scripts/imagegen/AppGlyphs.cpp scripts/imagegen/FrameworkImages.cpp scripts/imagegen/PngFile.cpp
  tests/CAKit/basics/test_containers.cpp tests/CAKit/basics/test_keep_alive.cpp
  tests/CAKit/drawing/test_clipping.cpp tests/CAKit/drawing/test_image_decode.cpp
  tests/CAKit/drawing/test_image_views.cpp tests/CAKit/drawing/test_render_image.cpp tests/CAKit/drawing/test_text.cpp
  tests/CAKit/drawing/test_view_drawing.cpp
  tests/CAKit/platform/linux/CAHeadlessAppTest.cpp tests/CAKit/platform/linux/CAMediaPickerTest.cpp
  tests/CAKit/platform/linux/CAWebLoadTrackerModelTest.cpp tests/CAKit/platform/linux/CAWindowHostTest.cpp
  tests/CAKit/support/test_md5.cpp tests/CAKit/support/test_percent_coding.cpp
  tests/CAKit/widgets/test_alert_view.cpp tests/CAKit/widgets/test_bar_items.cpp tests/CAKit/widgets/test_button.cpp
  tests/CAKit/widgets/test_cell_views.cpp tests/CAKit/widgets/test_date_picker.cpp tests/CAKit/widgets/test_modal.cpp
  tests/CAKit/widgets/test_navigation_bar.cpp tests/CAKit/widgets/test_page_control.cpp
  tests/CAKit/widgets/test_page_view.cpp tests/CAKit/widgets/test_picker_view.cpp
  tests/CAKit/widgets/test_pull_to_refresh.cpp tests/CAKit/widgets/test_scroll_view.cpp
  tests/CAKit/widgets/test_switch.cpp tests/CAKit/widgets/test_tab_bar.cpp
  tests/CAKit/widgets/test_tab_bar_controller.cpp tests/CAKit/widgets/test_table_view.cpp
  tests/CAKit/widgets/test_text_responder.cpp tests/CAKit/widgets/test_text_view.cpp
  tests/CAKit/widgets/test_text_window.cpp tests/CAKit/widgets/test_view_controller.cpp
  tests/CAKit/widgets/test_web_view_let_go.cpp
  tests/app/account/DataPickerViewTest.cpp tests/app/account/RegisterRecoverTest.cpp
  tests/app/cart/FillOrderTest.cpp
  tests/app/goods/GoodsPageLayoutTest.cpp tests/app/goods/ZJGoodsListCellTest.cpp
  tests/app/home/ActivityPageTest.cpp
  tests/app/mine/FailedLoadTest.cpp tests/app/mine/RedpacketTest.cpp
  tests/app/model/test_mutation.cpp
  tests/app/order/OrderDetailTest.cpp tests/app/order/OrderLoadRaceTest.cpp tests/app/order/OrderRepliesTest.cpp
  tests/app/shell/kit/ZJLoadFreshnessTest.cpp tests/app/shell/kit/ZJReplyStatusTest.cpp
  tests/app/shell/platform/SocialShareManagerTest.cpp tests/app/shell/platform/ZJAppToolManagerTest.cpp
  tests/app/shell/startup/ZjmallWindowTest.cpp
  tests/app/shell/widgets/ZJAlertPopupTest.cpp tests/app/shell/widgets/ZJNavigationBarTest.cpp
  tests/app/shell/widgets/ZJProgressHubTest.cpp tests/app/shell/widgets/ZJToastViewTest.cpp
  tests/resources/test_bundle_images.cpp
  tests/support/DemoCatalogue.cpp tests/support/DemoShop.cpp tests/support/ReplyBuildersCart.cpp
  tests/support/TestKitTables.cpp tests/support/TestKitXClient.cpp
  tests/support/selftest/ScreenKitTest.cpp tests/support/selftest/TestServerTest.cpp)

if(CMAKE_UNITY_BUILD)
  # A type whose base is in an unnamed namespace is only suspicious in a
  # header; in a unity build every source is included like one.
  add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
endif()

# zj_unity_apart()
# Called once every target is defined: marks the listed sources of every
# target of the tree as compiled apart.
function(zj_unity_apart)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  set(apart)
  foreach(path ${ZJ_UNITY_APART})
    list(APPEND apart ${PROJECT_SOURCE_DIR}/${path})
  endforeach()
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(srcs ${target} SOURCES)
      if(NOT srcs)
        continue()
      endif()
      get_target_property(target_dir ${target} SOURCE_DIR)
      foreach(src ${srcs})
        if(src MATCHES "^\\$<")
          continue()
        endif()
        get_filename_component(src ${src} ABSOLUTE BASE_DIR ${target_dir})
        if(src IN_LIST apart)
          set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
    endforeach()
  endwhile()
endfunction()
