// Map Viewer: marks every ".vx-map" element of the page with its address.
document.querySelectorAll(".vx-map").forEach(function (el) {
    el.setAttribute("title", el.getAttribute("data-address") || "");
});
