// The page as an app: its service worker (sw.js) keeps the whole site of one
// build in a cache of that build's own, so a second visit works with no
// network at all; the browser's install offer becomes an Install button.
// A newer build found on the server is fetched in the background by its own
// worker; the running page keeps its own build until the reader reloads
// (the Update button), so no page ever runs files of two builds.

export function startOffline(page) {
  const installButton = document.getElementById('install');
  const updateButton = document.getElementById('update');

  let installOffer = null;
  window.addEventListener('beforeinstallprompt', (event) => {
    event.preventDefault();
    installOffer = event;
    installButton.hidden = false;
  });
  installButton.addEventListener('click', async () => {
    if (!installOffer) return;
    const offer = installOffer;
    installOffer = null;
    installButton.hidden = true;
    await offer.prompt().catch(() => {});
    page.canvas.focus();
  });
  window.addEventListener('appinstalled', () => {
    installButton.hidden = true;
  });

  const workers = navigator.serviceWorker;
  // Service workers need a secure origin (https, or this machine).
  if (!workers) return;
  let updating = false;
  workers.addEventListener('controllerchange', () => {
    if (updating) location.reload();
  });
  const offerUpdate = (registration) => {
    // The first build a browser sees has nothing to replace.
    if (!registration.waiting || !workers.controller) return;
    updateButton.hidden = false;
    page.showMessage('A new edition of this page is ready: "Update the page" loads it.', 'note');
    updateButton.onclick = () => {
      updating = true;
      registration.waiting?.postMessage('take over');
    };
  };
  workers.register('sw.js').then((registration) => {
    // Builds that only pages now gone were running can go.
    workers.controller?.postMessage('started');
    offerUpdate(registration);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker?.addEventListener('statechange', () => {
        if (worker.state === 'installed') offerUpdate(registration);
      });
    });
  }).catch((error) => console.warn(`The page works online only: ${error.message || error}`));
}
