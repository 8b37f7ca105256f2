// Dialogs of the software dialog manager drawn with GTK 3. The dialog model stays the one truth:
// it has classified every control, so the view only picks a widget for each kind; every edit the
// user makes goes into the model at once, and after every command the widgets are set from it
// again, so that what the procedure reads and writes is what the window shows. The keyboard too
// moves as the model moves it, as Windows' IsDialogMessage does, and GTK's focus follows.
#include "platform/soft/gtk/gtk_views.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soft/gtk/glib_messages.h"
#include "platform/soft/user/icon.h"
#include "platform/soft/user/views.h"

// GLib spells TRUE and FALSE its own way; only its definitions are used below.
#undef TRUE
#undef FALSE
#include <fontconfig/fontconfig.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

// The face that stands in for a template's font when the system lacks it: the proportional
// Japanese Gothic that Debian packages.
constexpr const char* japaneseFallback = "IPAPGothic";

bool hasFamily(const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

std::string familyFor(const std::string& typeface) {
  return hasFamily(typeface) ? typeface : japaneseFallback;
}

// The font of a template and the dialog base units that it gives, as Windows derives them: the
// mean width of the 52 Latin letters, rounded, and the font's full height.
struct DialogFont {
  std::string family;
  int pixels = 0;
  int baseX = 0;
  int baseY = 0;

  int x(int units) const { return (units * baseX + 2) / 4; }
  int y(int units) const { return (units * baseY + 4) / 8; }
};

DialogFont measureFont(const DialogTemplate& layout) {
  DialogFont font;
  font.family = familyFor(layout.typeface);
  const double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
  // Windows sizes a template's font in points at the screen's logical resolution.
  font.pixels = static_cast<int>(dialogPointSize(layout) * (dpi > 0 ? dpi : 96) / 72 + 0.5);
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, font.family.c_str());
  pango_font_description_set_absolute_size(description, font.pixels * PANGO_SCALE);
  PangoLayout* text = pango_layout_new(context);
  pango_layout_set_font_description(text, description);
  pango_layout_set_text(text, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(text, &width, &height);
  font.baseX = (width + 26) / 52;
  PangoFontMetrics* metrics = pango_context_get_metrics(context, description, nullptr);
  font.baseY = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics));
  pango_font_metrics_unref(metrics);
  g_object_unref(text);
  pango_font_description_free(description);
  g_object_unref(context);
  return font;
}

// Windows' controls are small and flat beside GTK's defaults: without this, edits and buttons
// would grow past the rectangles of the template.
void installStyle(const DialogFont& font) {
  const std::string css =
      ".zof-dialog, .zof-dialog * { font-family: \"" + font.family + "\"; font-size: " +
      std::to_string(font.pixels) + "px; }\n"
      ".zof-dialog entry { min-height: 0; min-width: 0; padding: 0 3px; border-radius: 0; }\n"
      ".zof-dialog button { min-height: 0; min-width: 0; padding: 0; border-radius: 0; }\n"
      ".zof-dialog radiobutton { min-height: 0; padding: 0; }\n"
      ".zof-dialog radiobutton radio { min-width: 11px; min-height: 11px; margin: 0 3px 0 0; }\n"
      ".zof-dialog frame > border { border-radius: 0; }\n";
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

GdkPixbuf* iconPixbuf(const std::string& name, int size) {
  const auto picture = loadIconPicture(name.c_str(), size);
  if (!picture) return nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, picture->width, picture->height);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < picture->height; ++y)
    std::copy_n(picture->rgba.data() + static_cast<std::size_t>(y) * picture->width * 4,
                picture->width * 4, pixels + static_cast<std::ptrdiff_t>(y) * stride);
  return pixbuf;
}

float xAlignment(DialogTextAlignment alignment) {
  switch (alignment) {
    case DialogTextAlignment::centre: return 0.5f;
    case DialogTextAlignment::right: return 1.0f;
    default: return 0.0f;
  }
}

class DialogWindow {
 public:
  DialogWindow(DialogDriver& driver, unsigned long transientFor)
      : driver(driver), font(measureFont(driver.layout())), transientFor(transientFor) {}

  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  ~DialogWindow() {
    for (GtkWidget* none : noSelection) gtk_widget_destroy(none);
    for (GtkWidget* none : noSelection) g_object_unref(none);
    if (window) gtk_widget_destroy(window);
    if (loop) g_main_loop_unref(loop);
  }

  void run() {
    installStyle(font);
    build();
    refresh();
    gtk_widget_show_all(window);
    setTransient();
    gtk_window_present(GTK_WINDOW(window));
    // As Windows does when the procedure leaves the focus to it: the first tab stop, with its
    // text selected.
    showFocus();
    g_signal_connect(window, "set-focus", G_CALLBACK(onSetFocus), this);
    loop = g_main_loop_new(nullptr, FALSE);
    if (driver.isOpen()) g_main_loop_run(loop);
  }

 private:
  struct Control {
    int index = 0;  // in the template
    GtkWidget* widget = nullptr;
    int radioGroup = -1;  // of an auto radio button: its GTK group
  };

  const DialogControlState& state(const Control& control) const {
    return driver.controls()[static_cast<std::size_t>(control.index)];
  }

  void build() {
    const DialogTemplate& layout = driver.layout();
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), layout.caption.c_str());
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_style_context_add_class(gtk_widget_get_style_context(window), "zof-dialog");
    if (GdkPixbuf* icon = iconPixbuf("ID_APP", 32)) {
      gtk_window_set_icon(GTK_WINDOW(window), icon);
      g_object_unref(icon);
    }
    fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, font.x(layout.width), font.y(layout.height));
    gtk_container_add(GTK_CONTAINER(window), fixed);
    g_signal_connect(window, "key-press-event", G_CALLBACK(onKey), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), this);

    // Group boxes first, so that they lie under the controls they enclose.
    const auto& states = driver.controls();
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t i = 0; i < states.size(); ++i) {
        const bool isGroupBox = states[i].kind == DialogControlKind::groupBox;
        if (isGroupBox == (pass == 0)) add(static_cast<int>(i));
      }
  }

  void add(int index) {
    const DialogControlState& s = driver.controls()[static_cast<std::size_t>(index)];
    const DialogTemplateControl& c = s.layout;
    Control control;
    control.index = index;
    GtkWidget* widget = nullptr;
    int width = font.x(c.width), height = font.y(c.height);
    switch (s.kind) {
      case DialogControlKind::edit:
        widget = gtk_entry_new();
        gtk_entry_set_width_chars(GTK_ENTRY(widget), 1);
        gtk_entry_set_has_frame(GTK_ENTRY(widget), TRUE);
        gtk_entry_set_alignment(GTK_ENTRY(widget), xAlignment(s.alignment));
        if (s.digitsOnly) {
          gtk_entry_set_input_purpose(GTK_ENTRY(widget), GTK_INPUT_PURPOSE_DIGITS);
          g_signal_connect(widget, "insert-text", G_CALLBACK(onInsertText), this);
        }
        break;
      case DialogControlKind::groupBox:
        widget = gtk_frame_new(c.text.c_str());
        gtk_frame_set_label_align(GTK_FRAME(widget), 0.0f, 0.5f);
        break;
      case DialogControlKind::autoRadioButton:
        control.radioGroup = radioGroupOf(s.group);
        widget = gtk_radio_button_new_with_label_from_widget(
            GTK_RADIO_BUTTON(noSelection[static_cast<std::size_t>(control.radioGroup)]),
            c.text.c_str());
        // Every radio button takes the keyboard, from a click or an arrow; Tab reaches only
        // the checked one of a group, which the model decides.
        break;
      // Check boxes and plain radio buttons, which the procedure sets, are shown as push
      // buttons: a click reaches the procedure all the same.
      case DialogControlKind::pushButton:
      case DialogControlKind::defaultPushButton:
      case DialogControlKind::checkBox:
      case DialogControlKind::autoCheckBox:
      case DialogControlKind::radioButton:
        widget = gtk_button_new_with_label(c.text.c_str());
        if (s.isDefault) {
          gtk_widget_set_can_default(widget, TRUE);
          gtk_window_set_default(GTK_WINDOW(window), widget);
        }
        break;
      case DialogControlKind::icon: {
        GdkPixbuf* icon = iconPixbuf(c.text, 32);
        widget = icon ? gtk_image_new_from_pixbuf(icon) : gtk_image_new();
        if (icon) g_object_unref(icon);
        gtk_widget_set_halign(widget, GTK_ALIGN_START);
        gtk_widget_set_valign(widget, GTK_ALIGN_START);
        // An icon static takes the size of its icon, as on Windows.
        width = height = 32;
        break;
      }
      case DialogControlKind::text:
        widget = gtk_label_new(c.text.c_str());
        gtk_label_set_xalign(GTK_LABEL(widget), xAlignment(s.alignment));
        gtk_label_set_yalign(GTK_LABEL(widget), s.centredVertically ? 0.5f : 0.0f);
        break;
      case DialogControlKind::unsupported: break;
    }
    if (!widget) {
      std::fprintf(stderr, "zof: the dialog has a control of class %s, which is not shown\n",
                   c.className.c_str());
      return;
    }
    gtk_widget_set_size_request(widget, width, height);
    gtk_fixed_put(GTK_FIXED(fixed), widget, font.x(c.x), font.y(c.y));
    control.widget = widget;
    controls.push_back(control);
    const std::size_t at = controls.size() - 1;
    if (s.kind == DialogControlKind::edit)
      g_signal_connect(widget, "changed", G_CALLBACK(onChanged), this);
    else if (GTK_IS_BUTTON(widget)) g_signal_connect(widget, "clicked", G_CALLBACK(onClicked), this);
    g_object_set_data(G_OBJECT(widget), "zof-control", reinterpret_cast<gpointer>(at + 1));
  }

  // The GTK group of the auto radio buttons of one dialog group. A GTK group always has one
  // button on, and a Windows group may have none, so each has an unseen extra button that is on
  // when none of the dialog's are.
  int radioGroupOf(int dialogGroup) {
    const auto [found, isNew] =
        radioGroups.try_emplace(dialogGroup, static_cast<int>(noSelection.size()));
    if (isNew) {
      GtkWidget* none = gtk_radio_button_new(nullptr);
      g_object_ref_sink(none);
      noSelection.push_back(none);
    }
    return found->second;
  }

  Control* controlOf(GtkWidget* widget) {
    const auto at = reinterpret_cast<std::size_t>(g_object_get_data(G_OBJECT(widget), "zof-control"));
    return at ? &controls[at - 1] : nullptr;
  }

  // Sets every widget from the model, without telling the model of these changes again.
  void refresh() {
    updating = true;
    std::vector<GtkWidget*> selected(noSelection);
    for (const Control& control : controls) {
      const DialogControlState& s = state(control);
      if (s.kind == DialogControlKind::edit) {
        if (s.text != gtk_entry_get_text(GTK_ENTRY(control.widget)))
          gtk_entry_set_text(GTK_ENTRY(control.widget), s.text.c_str());
      } else if (control.radioGroup >= 0 && s.check &&
                 selected[static_cast<std::size_t>(control.radioGroup)] ==
                     noSelection[static_cast<std::size_t>(control.radioGroup)]) {
        selected[static_cast<std::size_t>(control.radioGroup)] = control.widget;
      }
    }
    for (GtkWidget* on : selected) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(on), TRUE);
    updating = false;
  }

  void afterCommand() {
    if (!driver.isOpen()) {
      g_main_loop_quit(loop);
      return;
    }
    refresh();
    showFocus();
  }

  // Gives GTK's focus to the control that has the model's keyboard, or to none. The widget that
  // has it already keeps it untouched, so that an edit's selection stays as the user left it.
  void showFocus() {
    GtkWidget* shown = nullptr;
    if (const DialogControlState* focus = driver.focus())
      for (const Control& control : controls)
        if (&state(control) == focus) shown = control.widget;
    if (gtk_window_get_focus(GTK_WINDOW(window)) == shown) return;
    if (shown) gtk_widget_grab_focus(shown);
    else gtk_window_set_focus(GTK_WINDOW(window), nullptr);
  }

  void click(const Control& control) {
    driver.click(state(control).layout.id);
    afterCommand();
  }

  static void onChanged(GtkEditable* editable, gpointer self) {
    auto* dialog = static_cast<DialogWindow*>(self);
    if (dialog->updating) return;
    if (Control* control = dialog->controlOf(GTK_WIDGET(editable)))
      dialog->driver.replaceText(dialog->state(*control).layout.id,
                                 gtk_entry_get_text(GTK_ENTRY(editable)));
  }

  static void onClicked(GtkButton* button, gpointer self) {
    auto* dialog = static_cast<DialogWindow*>(self);
    if (dialog->updating) return;
    Control* control = dialog->controlOf(GTK_WIDGET(button));
    if (!control) return;
    // A radio button tells of the click that turns it on; the one turned off stays silent.
    if (control->radioGroup >= 0 && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)))
      return;
    dialog->click(*control);
  }

  // Typed text the model would not keep is refused whole, with the bell, before the entry shows
  // it. Text the program sets is shown as it is, as on Windows, where ES_NUMBER filters only
  // typing: a hand-edited -5 must be seen, not shown as an empty box.
  static void onInsertText(GtkEditable* editable, const gchar* text, gint length, gint*,
                           gpointer self) {
    auto* dialog = static_cast<DialogWindow*>(self);
    if (dialog->updating) return;
    Control* control = dialog->controlOf(GTK_WIDGET(editable));
    const std::string_view inserted(
        text, length < 0 ? std::char_traits<char>::length(text) : static_cast<std::size_t>(length));
    if (!control || takesTyped(dialog->state(*control), inserted)) return;
    g_signal_stop_emission_by_name(editable, "insert-text");
    gtk_widget_error_bell(GTK_WIDGET(editable));
  }

  static gboolean onKey(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* dialog = static_cast<DialogWindow*>(self);
    switch (event->keyval) {
      case GDK_KEY_Tab:
      case GDK_KEY_KP_Tab:
      case GDK_KEY_ISO_Left_Tab:
        dialog->driver.pressTab(event->keyval == GDK_KEY_ISO_Left_Tab ||
                                (event->state & GDK_SHIFT_MASK));
        dialog->showFocus();
        return TRUE;
      case GDK_KEY_Left:
      case GDK_KEY_KP_Left:
      case GDK_KEY_Up:
      case GDK_KEY_KP_Up:
        return dialog->pressArrow(event, true);
      case GDK_KEY_Right:
      case GDK_KEY_KP_Right:
      case GDK_KEY_Down:
      case GDK_KEY_KP_Down:
        return dialog->pressArrow(event, false);
      case GDK_KEY_Return:
      case GDK_KEY_KP_Enter: {
        // Enter on a push button presses that button; anywhere else, the default button.
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog->window));
        Control* control = focus ? dialog->controlOf(focus) : nullptr;
        if (control && GTK_IS_BUTTON(focus) && control->radioGroup < 0) {
          dialog->click(*control);
        } else {
          dialog->driver.pressEnter();
          dialog->afterCommand();
        }
        return TRUE;
      }
      case GDK_KEY_Escape:
        dialog->driver.pressEscape();
        dialog->afterCommand();
        return TRUE;
      default:
        return FALSE;
    }
  }

  static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* dialog = static_cast<DialogWindow*>(self);
    dialog->driver.pressCloseButton();
    dialog->afterCommand();
    return TRUE;  // the window goes when the dialog has ended, not before
  }

  // An arrow that lands on a radio button clicks it, so it is a command. A control that keeps
  // the arrows, an edit for its caret, has them; the window's own bindings never do, since they
  // would move the focus by the widgets' places on the screen.
  gboolean pressArrow(GdkEventKey* event, bool backwards) {
    if (driver.pressArrow(backwards)) afterCommand();
    else gtk_window_propagate_key_event(GTK_WINDOW(window), event);
    return TRUE;
  }

  // A click, or GTK itself, moved the focus: the model's keyboard goes there too, so that the
  // next Tab or arrow starts from it.
  static void onSetFocus(GtkWindow*, GtkWidget* widget, gpointer self) {
    auto* dialog = static_cast<DialogWindow*>(self);
    if (Control* control = widget ? dialog->controlOf(widget) : nullptr)
      dialog->driver.setFocus(dialog->state(*control).layout.id);
  }

  void setTransient() {
    if (!transientFor) return;
    GdkDisplay* display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display)) return;
    // A window id that names no window leaves the dialog on its own, as Windows does with a
    // handle that is no window.
    GdkWindow* owner = gdk_x11_window_foreign_new_for_display(display, transientFor);
    if (!owner) return;
    gdk_window_set_transient_for(gtk_widget_get_window(window), owner);
    g_object_unref(owner);
  }

  DialogDriver& driver;
  DialogFont font;
  unsigned long transientFor;
  GtkWidget* window = nullptr;
  GtkWidget* fixed = nullptr;
  GMainLoop* loop = nullptr;
  std::vector<Control> controls;
  std::vector<GtkWidget*> noSelection;  // the unseen extra button of each radio group
  std::map<int, int> radioGroups;  // a dialog group with auto radio buttons, and its GTK group
  bool updating = false;
};

// The program's message boxes have no owner; modal to the whole program, the box keeps the
// dialog from taking input until it is dismissed, as Windows' message loop of the box does.
void showMessageBox(const ShownMessageBox& box) {
  GtkWidget* message = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER,
                                              GTK_BUTTONS_OK, "%s", box.shownText.c_str());
  gtk_window_set_title(GTK_WINDOW(message), box.shownCaption.c_str());
  gtk_window_set_position(GTK_WINDOW(message), GTK_WIN_POS_CENTER);
  gtk_style_context_add_class(gtk_widget_get_style_context(message), "zof-dialog");
  gtk_dialog_run(GTK_DIALOG(message));
  gtk_widget_destroy(message);
}

// GDK ends the process with 1 and without a word when its X server goes away; the saver modes say
// so in a line, and so does the dialog once GDK is up, with GDK's exit code.
int onLostXServer(Display* display) {
  std::fprintf(stderr, "zof: lost the connection to the X display '%s'\n", DisplayString(display));
  _exit(1);
}

}  // namespace

bool installGtkViews(unsigned long transientFor) {
  // The dialog draws with Cairo alone. GDK's probe of OpenGL at its start goes through Mesa's
  // GLX, which crashes when the X server goes away during the probe.
  g_setenv("GDK_GL", "disable", TRUE);
  routeGLibMessages();
  if (!gtk_init_check(nullptr, nullptr)) {
    // GDK tries Wayland first where WAYLAND_DISPLAY names a compositor.
    const char* name =
        g_getenv("WAYLAND_DISPLAY") ? g_getenv("WAYLAND_DISPLAY") : g_getenv("DISPLAY");
    std::fprintf(stderr, "zof: GTK cannot open the display '%s'\n", name ? name : "");
    return false;
  }
  // In place of the one that GDK installed as it opened the display.
  if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) XSetIOErrorHandler(onLostXServer);
  setDialogView([transientFor](DialogDriver& driver) { DialogWindow(driver, transientFor).run(); });
  setMessageBoxView(showMessageBox);
  return true;
}
