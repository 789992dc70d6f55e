// The host's modal message boxes and pop-up menus.
#include <gtk/gtk.h>

#include "backends/gtk/GtkNativeWindow.h"
#include "backends/shared/Utf8Text.h"

namespace {

// A menu label with Windows-style access keys ("&About", "&&") in GTK's form
// ("_About", "&"); underscores of the text itself are doubled.
std::string MnemonicLabel(const std::wstring& text)
{
    std::wstring label;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&') {
            if (i + 1 < text.size() && text[i + 1] == L'&') {
                label += L'&';
                ++i;
            } else {
                label += L'_';
            }
        } else if (text[i] == L'_') {
            label += L"__";
        } else {
            label += text[i];
        }
    }
    return Utf8FromWide(label);
}

}  // namespace

int GtkHost::ShowMessageBox(HostWindowId owner, const std::wstring& text, const std::wstring& caption,
                            unsigned type)
{
    impl_->CancelCapture();
    GtkNativeWindow* ownerWindow = owner ? impl_->Find(owner) : nullptr;
    // An owner that is not on screen (a start-up failure) is left out of the
    // box's business entirely, so nothing of it is mapped with the box.
    GtkWindow* parent = ownerWindow && gtk_widget_get_visible(GTK_WIDGET(ownerWindow->Widget()))
                            ? ownerWindow->Widget()
                            : nullptr;
    const bool error = (type & MB_ICONERROR) == MB_ICONERROR;
    const bool information = !error && (type & MB_ICONINFORMATION) == MB_ICONINFORMATION;
    const std::string message = Utf8FromWide(text);
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL,
                                               error         ? GTK_MESSAGE_ERROR
                                               : information ? GTK_MESSAGE_INFO
                                                             : GTK_MESSAGE_OTHER,
                                               GTK_BUTTONS_OK, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), Utf8FromWide(caption).c_str());
    if (error || information) {
        // GTK 3 shows no icon in message dialogs unless one is set.
        GtkWidget* image =
            gtk_image_new_from_icon_name(error ? "dialog-error" : "dialog-information", GTK_ICON_SIZE_DIALOG);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
        G_GNUC_END_IGNORE_DEPRECATIONS
        gtk_widget_show(image);
    }
    // Without a shown owner the box stands in the middle of the screen.
    gtk_window_set_position(GTK_WINDOW(dialog), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return IDOK;
}

int GtkHost::ShowPopupMenu(HostWindowId owner, const std::vector<std::wstring>& items, int32_t x, int32_t y)
{
    if (items.empty())
        return -1;
    impl_->CancelCapture();
    struct MenuRun {
        GMainLoop* loop;
        int chosen = -1;
    } run{g_main_loop_new(nullptr, FALSE)};

    GtkWidget* menu = gtk_menu_new();
    g_object_ref_sink(menu);
    for (size_t i = 0; i < items.size(); ++i) {
        GtkWidget* item = gtk_menu_item_new_with_mnemonic(MnemonicLabel(items[i]).c_str());
        g_object_set_data(G_OBJECT(item), "zt-index", GINT_TO_POINTER(int(i)));
        g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* chosen, gpointer data) {
                             static_cast<MenuRun*>(data)->chosen =
                                 GPOINTER_TO_INT(g_object_get_data(G_OBJECT(chosen), "zt-index"));
                         }),
                         &run);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        gtk_widget_show(item);
    }
    // The menu closes before its chosen item is activated; the loop ends once
    // both have happened, from an idle callback after the closing.
    g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer data) {
                         g_idle_add_full(
                             G_PRIORITY_DEFAULT_IDLE,
                             +[](gpointer loop) -> gboolean {
                                 g_main_loop_quit(static_cast<GMainLoop*>(loop));
                                 return G_SOURCE_REMOVE;
                             },
                             g_main_loop_ref(static_cast<MenuRun*>(data)->loop),
                             reinterpret_cast<GDestroyNotify>(g_main_loop_unref));
                     }),
                     &run);

    GtkNativeWindow* ownerWindow = owner ? impl_->Find(owner) : nullptr;
    GdkWindow* anchor = ownerWindow ? gtk_widget_get_window(GTK_WIDGET(ownerWindow->Widget())) : nullptr;
    GdkRectangle at{x, y, 1, 1};
    if (anchor) {
        // The menu is placed against the owner window, in its coordinates.
        gtk_menu_attach_to_widget(GTK_MENU(menu), GTK_WIDGET(ownerWindow->Widget()), nullptr);
        const SkinRect frame = ownerWindow->GetWindowRect();
        at.x -= frame.left;
        at.y -= frame.top;
    } else {
        anchor = gdk_get_default_root_window();
    }
    gtk_menu_popup_at_rect(GTK_MENU(menu), anchor, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                           nullptr);
    if (gtk_widget_get_visible(menu))
        g_main_loop_run(run.loop);

    g_signal_handlers_disconnect_matched(menu, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &run);
    if (gtk_menu_get_attach_widget(GTK_MENU(menu)))
        gtk_menu_detach(GTK_MENU(menu));
    gtk_widget_destroy(menu);
    g_object_unref(menu);
    g_main_loop_unref(run.loop);
    return run.chosen;
}
